#pragma once

// How the fields of every window take the keyboard.
namespace mv::keys {

// An Alt or Ctrl chord is a command, never text: Alt+X or Ctrl+Q typed into an edit box, a drop-down
// or a list inserts or looks up nothing, whether a shortcut of this window answers it or not. The
// third-level key of a layout (AltGr) and text from an input method are text as always. One filter
// for the whole application; each window asks for it, and it is set up once.
void keepChordsOutOfFields();

} // namespace mv::keys
