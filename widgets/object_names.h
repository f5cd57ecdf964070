#pragma once

#include <QLatin1StringView>

// The names the windows publish for their controls, as tests and tools find them, each written once:
// a misspelt name does not compile. A control of an indexed array is named indexedName(array, index)
// (widgets/controls.h), "Text1(3)". A new window puts its names here, in a namespace of its own.
namespace mv::objectNames {

// The main window.
namespace calculator {
inline constexpr QLatin1StringView Window{"MVCalculator"};
// Buttons.
inline constexpr QLatin1StringView CalculateItem{"Command3"};
inline constexpr QLatin1StringView LoadSlotItems{"Command1"};
inline constexpr QLatin1StringView SaveItem{"Command2"};
inline constexpr QLatin1StringView Formulas{"Command6"};
inline constexpr QLatin1StringView Info{"Command5"};
inline constexpr QLatin1StringView Help{"Command4"};
inline constexpr QLatin1StringView PrintItems{"Command10"};
inline constexpr QLatin1StringView BestItems{"Command33"};
inline constexpr QLatin1StringView Quit{"Command7"};
inline constexpr QLatin1StringView FontName{"Command8"};
inline constexpr QLatin1StringView PlaceKeeper{"Command9"};
// The item editor: its boxes and their captions, the option and tick arrays, the rating display.
inline constexpr QLatin1StringView FieldBoxes{"Text1"};
inline constexpr QLatin1StringView FieldCaptions{"Label1"};
inline constexpr QLatin1StringView EffectFrame{"Frame3"};
inline constexpr QLatin1StringView EffectOptions{"Option2"};
inline constexpr QLatin1StringView FlagTicks{"Check1"};
inline constexpr QLatin1StringView ClassTicks{"check2"};
inline constexpr QLatin1StringView RaceTicks{"check3"};
inline constexpr QLatin1StringView RatingCaption{"Label6"};
inline constexpr QLatin1StringView RatingDisplay{"Label5"};
inline constexpr QLatin1StringView WeaponsCaption{"Label3"};
inline constexpr QLatin1StringView WeaponsSwitch{"Check4"};
inline constexpr QLatin1StringView WeaponHandOptions{"Option4"};
inline constexpr QLatin1StringView WeaponsEdgesAcross{"Line1"};
inline constexpr QLatin1StringView WeaponsEdgesDown{"Line2"};
// The class and slot choices.
inline constexpr QLatin1StringView ClassFrame{"Frame1"};
inline constexpr QLatin1StringView ClassOptions{"Option1"};
inline constexpr QLatin1StringView SlotFrame{"Frame2"};
inline constexpr QLatin1StringView SlotOptions{"Option3"};
// The list area.
inline constexpr QLatin1StringView ListCaption{"Slot"};
inline constexpr QLatin1StringView Information{"List1"};
inline constexpr QLatin1StringView SlotList{"List2"};
inline constexpr QLatin1StringView Report{"List4"};
inline constexpr QLatin1StringView LineMenu{"LineMenu"};
// The report row.
inline constexpr QLatin1StringView ReportCaptions{"Label4"};
inline constexpr QLatin1StringView ReportClass{"Combo1"};
inline constexpr QLatin1StringView ReportRace{"Combo2"};
inline constexpr QLatin1StringView ReportCount{"Combo3"};
// Hidden: the class token and race name labels, and what the last report was built from.
inline constexpr QLatin1StringView ClassTokens{"Label2"};
inline constexpr QLatin1StringView RaceNames{"Label7"};
inline constexpr QLatin1StringView ReportClassToken{"Label8"};
inline constexpr QLatin1StringView ReportClassNumber{"Label9"};
inline constexpr QLatin1StringView ReportLastFile{"Label10"};
inline constexpr QLatin1StringView ReportFiles{"File1"};
} // namespace calculator

// The explanation of a ranked line.
namespace explanation {
inline constexpr QLatin1StringView Window{"Explanation"};
inline constexpr QLatin1StringView Text{"ExplanationText"};
} // namespace explanation

// The formulas window.
namespace formulas {
inline constexpr QLatin1StringView Window{"Form2"};
inline constexpr QLatin1StringView LoadFormulas{"Command1"};
inline constexpr QLatin1StringView SaveFormulas{"Command2"};
inline constexpr QLatin1StringView StandardFormulas{"Command3"};
inline constexpr QLatin1StringView Close{"Command4"};
inline constexpr QLatin1StringView Fields{"Text1"};
inline constexpr QLatin1StringView ClassCaptions{"Label1"};
inline constexpr QLatin1StringView StatCaptions{"Label2"};
inline constexpr QLatin1StringView SharedCaptions{"Label3"};
inline constexpr QLatin1StringView Explanation{"Label4"};
// The set as one line of text, and the menu that offers it.
inline constexpr QLatin1StringView CopyLine{"CopyFormulaLine"};
inline constexpr QLatin1StringView PasteLine{"PasteFormulaLine"};
inline constexpr QLatin1StringView Menu{"FormulasMenu"};
} // namespace formulas

// The formula file dialogs, for saving and for loading; both have the same controls.
namespace formulaFile {
inline constexpr QLatin1StringView SaveWindow{"Form3"};
inline constexpr QLatin1StringView LoadWindow{"Form4"};
inline constexpr QLatin1StringView Name{"Text1"};
inline constexpr QLatin1StringView Suffix{"Label1"};
inline constexpr QLatin1StringView Files{"File1"};
inline constexpr QLatin1StringView Action{"Command1"};
inline constexpr QLatin1StringView Cancel{"Command2"};
} // namespace formulaFile

// The comparison of two formula sets.
namespace comparison {
inline constexpr QLatin1StringView Window{"CompareWindow"};
inline constexpr QLatin1StringView Table{"comparisonTable"};
inline constexpr QLatin1StringView ReferenceSet{"referenceSet"};
inline constexpr QLatin1StringView Summary{"comparisonSummary"};
inline constexpr QLatin1StringView TableMenu{"comparisonMenu"};
} // namespace comparison

// The character window.
namespace character {
inline constexpr QLatin1StringView Window{"CharacterWindow"};
inline constexpr QLatin1StringView Places{"placesTable"};
inline constexpr QLatin1StringView NextChanges{"nextChanges"};
inline constexpr QLatin1StringView Class{"characterClass"};
inline constexpr QLatin1StringView Race{"characterRace"};
inline constexpr QLatin1StringView Effect{"characterEffect"};
inline constexpr QLatin1StringView ClassCaption{"characterClassLabel"};
inline constexpr QLatin1StringView RaceCaption{"characterRaceLabel"};
inline constexpr QLatin1StringView NextChangesCaption{"nextChangesLabel"};
inline constexpr QLatin1StringView Totals{"characterTotals"};
inline constexpr QLatin1StringView Updating{"characterUpdating"};
inline constexpr QLatin1StringView Stats{"characterStats"};
inline constexpr QLatin1StringView Problems{"characterProblems"};
inline constexpr QLatin1StringView RowMenu{"CharacterMenu"};
} // namespace character

} // namespace mv::objectNames
