#pragma once

#include <QLatin1StringView>

// The titles of the message boxes the windows show, each written once.
namespace mv::messageTitle {

inline constexpr QLatin1StringView LoadError{"Load Error"};
inline constexpr QLatin1StringView SaveError{"Save Error"};
inline constexpr QLatin1StringView SaveMessage{"Save Message"};
inline constexpr QLatin1StringView ExitProgram{"Exit Program"};
inline constexpr QLatin1StringView WearItem{"Wear Item"};
inline constexpr QLatin1StringView TakeItemOff{"Take Item Off"};
inline constexpr QLatin1StringView ShowSlot{"Show Slot"};
inline constexpr QLatin1StringView PrintError{"Print Error"};
inline constexpr QLatin1StringView PrintItems{"Print Items"};
inline constexpr QLatin1StringView DataFolder{"Data Folder"};
inline constexpr QLatin1StringView CopyError{"Copy Error"};
inline constexpr QLatin1StringView PasteError{"Paste Error"};
inline constexpr QLatin1StringView PasteFormulaSet{"Paste Formula Set"};
// When the program cannot go on at all.
inline constexpr QLatin1StringView Error{"Error"};

} // namespace mv::messageTitle
