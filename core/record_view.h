#pragma once

#include "core/vocabulary.h"

#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>

namespace mv {

// The keys and the list element that the record composition writes and the look-ups read.
namespace recordkeys {
inline constexpr QStringView Effect = u"Effect";
inline constexpr QStringView Classes = u"Classes";
inline constexpr QStringView Race = u"Race";
inline constexpr QStringView All = u"All";
} // namespace recordkeys

// A number of a record (a stat value, a weight, an effect rating) as the rating reads it.
struct ValueReading {
    double read = 0;        // the lenient reading
    bool written = false;   // the strict reading gives the same: the text is the number it reads
    int whole = 0;          // read rounded half to even and held to -32768..32767
    bool held = false;      // the rounded number lay outside 16 bits and was held at the bound
};
ValueReading readValue(QStringView text);

// Whether an effect rating, rounded, has a bonus formula.
inline bool hasEffectBonus(int effectRating) { return effectRating >= 1 && effectRating <= EffectRatingCount; }

// The effect piece of a record: "Effect=<name>, <rating>".
struct Effect {
    QStringView name;         // up to the first "," of the piece (the whole value when there is none)
    QStringView ratingText;   // the rest after that ","; empty when there is none
    bool hasComma = false;
    ValueReading rating;      // ratingText as read; 0 when there is no ","
    bool addsBonus() const { return hasEffectBonus(rating.whole); }
    // The editor option for the rating (0..2), or -1 when the rating rounds to no 1, 2 or 3.
    int option() const { return addsBonus() ? rating.whole - 1 : -1; }
};

// A parsed view of one record line, a bare record or a ranked line: its name part (the text before the
// first ";") and its pieces (the rest split at every ";"). Every look-up reads the pieces only, letter
// case ignored, so a token inside the item name or inside another piece never counts.
// A rating asks for every key of the boxes and every flag of each record, so the one walk of the
// constructor finds them all at once: those look-ups read a table.
// The view borrows the line: keep the line alive while the view is used.
class RecordView {
public:
    explicit RecordView(QStringView line);

    QStringView line() const { return m_line; }
    QStringView namePart() const { return m_name; }

    // The first piece that, without its leading blanks, begins with "<key>=": the rest of that piece.
    std::optional<QStringView> value(QStringView key) const;
    // The same for the record key of the editor box 1..19 (its caption), from the table.
    std::optional<QStringView> fieldValue(int box) const;
    std::optional<Effect> effect() const;
    // Some piece, trimmed, equals the flag's token.
    bool hasFlag(const Flag& flag) const { return (m_flags >> flag.index & 1U) != 0; }

    // From the first "Classes=" piece, split at "," and trimmed: an element "All", or the class token
    // without its trailing comma.
    bool forAllClasses() const;
    bool namesClass(const CharacterClass& characterClass) const;
    bool usableBy(const CharacterClass& characterClass) const;
    // Some class may use the record: its list holds "All" or the token of a class.
    bool usableByAnyClass() const;

    // The same with "Race=" and the race tokens.
    bool forAllRaces() const;
    bool namesRace(const Race& race) const;
    bool takenForRace(const Race& race) const;

    // The pieces as the look-ups see them, each without its leading blanks, in line order.
    qsizetype pieceCount() const { return m_pieces.size(); }
    QStringView piece(qsizetype index) const { return m_pieces[index].text; }
    // The text before the piece's first "=", or nothing when it has none.
    std::optional<QStringView> pieceKey(qsizetype index) const;

private:
    std::optional<QStringView> tableValue(int key) const;
    // Whether the list of the first "<key>=" piece holds any of the elements, in one walk over it.
    bool listHolds(int key, std::initializer_list<QStringView> elements) const
    {
        return listHolds(key, std::span<const QStringView>(elements.begin(), elements.size()));
    }
    bool listHolds(int key, std::span<const QStringView> elements) const;

    // A piece without its leading blanks, and the length of its key (the text before its first "="),
    // -1 when it has none.
    struct Piece {
        QStringView text;
        qsizetype keyLength;
    };

    QStringView m_line;
    QStringView m_name;
    QVarLengthArray<Piece, 32> m_pieces;
    // For each key of the table (the boxes' keys 1..19 at box - 1, then "Classes" and "Race"), the
    // index of the first piece with it, NoPiece when there is none; then a place for the other keys.
    static constexpr qsizetype NoPiece = std::numeric_limits<qsizetype>::max();
    using FirstPieces = std::array<qsizetype, FieldCount + 2>;
    static constexpr FirstPieces NoPieces = [] {
        FirstPieces none{};
        none.fill(NoPiece);
        return none;
    }();
    FirstPieces m_firstPiece = NoPieces;
    // Bit i: a piece is the token of flag i.
    unsigned m_flags = 0;
};

// The text before the first ";" of a line, or the whole line when it has none.
QStringView recordName(QStringView line);

// "MAG," names the Mage in a list whose elements are split at ",".
QStringView listElementOf(QStringView token);

} // namespace mv
