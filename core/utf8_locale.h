#pragma once

namespace mv {

// Where the locale is C or unset, the program runs in C.UTF-8 instead: names and texts are UTF-8 to the
// program, and Qt, which wants a UTF-8 locale, has no cause to warn on standard error. Called before
// the application object is made; other locales are left as the user set them.
void preferUtf8Locale();

} // namespace mv
