#pragma once

// How UTF-8 marks the length of a character's bytes, for the readers that decode one character at a
// time: a file name's bytes, a formula line's escapes.
namespace mv::utf8 {

// The bytes of the UTF-8 sequence that starts with this byte, 1 to 4; 0 where none may start.
constexpr int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace mv::utf8
