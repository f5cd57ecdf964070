/*
 * Parses record lines, turns them into editor drafts and back, and merges a finished record into a
 * slot's file. RecordView splits a line once at ";", and its look-ups for values, flags, classes
 * and races search those pieces. draftFromRankedLine builds a draft on top of them and
 * composeRecord writes the line again. mergeRecordIntoFile then reads the file, replaces or adds
 * the record by its exact name, and writes the lines sorted by recordLineLess.
 */
#include "core/item_record.h"

#include "core/numbers.h"
#include "core/text_rules.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

constexpr qsizetype EffectBox = 19;
constexpr QStringView EffectKey = u"Effect";
constexpr QStringView ClassesKey = u"Classes";
constexpr QStringView RaceKey = u"Race";
constexpr QStringView AllElement = u"All";
constexpr QStringView RankSeparator = u" --- ";

// "MAG," names the Mage in a list whose elements are split at ",".
QStringView listElementOf(QStringView token) { return token.endsWith(u',') ? token.chopped(1) : token; }

// "Classes=All" or "Classes=WAR, MAG,, WIZ" from the ticks (tick 0 is "All").
template <typename Table, size_t TickCount>
QString listPart(QStringView key, const std::array<bool, TickCount>& ticks, const Table& table)
{
    QStringList tokens;
    if (ticks[0]) {
        tokens.append(AllElement.toString());
    } else {
        // Tokens are joined in table order. A token may carry its own comma, so "MAG," followed by
        // "WIZ" becomes "MAG,, WIZ"; listHolds later sees an empty element between the two, which
        // matches no class.
        for (const auto& entry : table) {
            if (ticks[size_t(entry.number)])
                tokens.append(entry.token);
        }
    }
    return key.toString() + u'=' + tokens.join(u", "_s) + u"; "_s;
}

// Ticks "All" alone when the record is for all, else every entry the record names.
template <typename Table, size_t TickCount, typename ForAll, typename Names>
void tickList(std::array<bool, TickCount>& ticks, const Table& table, ForAll forAll, Names names)
{
    ticks.fill(false);
    if (forAll()) {
        ticks[0] = true;
        return;
    }
    // Assigns each entry's slot by its number. Index 0 keeps the false from the fill above, so
    // "All" and single ticks are not set together.
    for (const auto& entry : table)
        ticks[size_t(entry.number)] = names(entry);
}

void insertInOrder(QStringList& lines, const QString& line)
{
    // The lines must already be in recordLineLess order, or the binary search lands in the wrong
    // place. A line equal to stored ones goes after them.
    lines.insert(std::upper_bound(lines.begin(), lines.end(), line,
                                  [](const QString& a, const QString& b) { return recordLineLess(a, b); }),
                 line);
}

// Going through UCS-4 makes a surrogate pair count as one character, so the minimum name length is
// measured in code points.
qsizetype characterCount(QStringView text) { return text.toUcs4().size(); }

} // namespace

int Effect::option() const
{
    // Ratings count from 1 and options from 0: rating 2 gives option 1. Rating 0, used for an
    // effect without a comma, gives -1 and so no option.
    const int chosen = numbers::toInt16(rating) - 1;
    return chosen >= 0 && chosen <= 2 ? chosen : -1;
}

RecordView::RecordView(QStringView line) : m_line(line), m_name(recordName(line))
{
    // Equal sizes mean that the line has no ";". It then has no pieces, and the start computed
    // below would lie past its end.
    if (m_name.size() == line.size())
        return;
    qsizetype start = m_name.size() + 1;
    for (;;) {
        const qsizetype end = line.indexOf(u';', start);
        // The views point into the line and stay untrimmed. "Sword; AC=5; " gives " AC=5" and " ",
        // since the text after the last ";" is a piece too, even when it is empty.
        m_pieces.append(line.sliced(start, (end < 0 ? line.size() : end) - start));
        if (end < 0)
            break;
        start = end + 1;
    }
}

std::optional<QStringView> RecordView::value(QStringView key) const
{
    for (const QStringView piece : m_pieces) {
        const QStringView text = text::withoutLeadingBlanks(piece);
        // The size test comes first so that the index is in range. Requiring "=" right behind the
        // key keeps a short key from matching a longer one that starts the same way: "Class" does
        // not find "Classes=".
        if (text.size() > key.size() && text[key.size()] == u'=' && text::startsWithIgnoringCase(text, key))
            return text.sliced(key.size() + 1);
    }
    return std::nullopt;
}

std::optional<Effect> RecordView::effect() const
{
    const std::optional<QStringView> found = value(EffectKey);
    if (!found)
        return std::nullopt;
    // Split at the first comma: "Haste, 2" gives the name "Haste" and the rating 2. Later commas
    // stay in the text handed to the lenient number reader.
    const qsizetype comma = found->indexOf(u',');
    if (comma < 0)
        return Effect{*found, 0};
    return Effect{found->first(comma), numbers::readLenient(found->sliced(comma + 1))};
}

bool RecordView::hasFlag(QStringView token) const
{
    // The whole trimmed piece has to equal the token, so a flag word inside a value such as
    // "Effect=..." does not count.
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [token](QStringView piece) { return text::equalIgnoringCase(text::trimBlanks(piece), token); });
}

bool RecordView::listHolds(QStringView listKey, QStringView element) const
{
    const std::optional<QStringView> list = value(listKey);
    if (!list)
        return false;
    // Elements are compared whole after trimming, so a token that is part of a longer element does
    // not match. An empty list holds no class or race.
    for (const QStringView item : list->tokenize(u',')) {
        if (text::equalIgnoringCase(text::trimBlanks(item), element))
            return true;
    }
    return false;
}

bool RecordView::forAllClasses() const { return listHolds(ClassesKey, AllElement); }

bool RecordView::namesClass(const CharacterClass& characterClass) const
{
    // The token's own trailing comma has to go first: the list was split at commas, so no element
    // could ever equal "MAG,".
    return listHolds(ClassesKey, listElementOf(characterClass.token));
}

bool RecordView::usableBy(const CharacterClass& characterClass) const
{
    return forAllClasses() || namesClass(characterClass);
}

bool RecordView::forAllRaces() const { return listHolds(RaceKey, AllElement); }

bool RecordView::namesRace(const Race& race) const { return listHolds(RaceKey, listElementOf(race.token)); }

bool RecordView::takenForRace(const Race& race) const { return forAllRaces() || namesRace(race); }

QString composeRecord(const ItemDraft& draft)
{
    const auto& fields = vocabulary::fields();
    // The name and its ";" are written even when the name is empty, because recordName takes
    // whatever stands before the first ";" as the name.
    QString record = draft.boxes[0] + u"; "_s;
    for (size_t box = 1; box < EffectBox; ++box) {
        if (!draft.boxes[box].isEmpty())
            record += fields[box].caption + u'=' + draft.boxes[box] + u"; "_s;
    }
    if (const QString& effectName = draft.boxes[EffectBox]; !effectName.isEmpty()) {
        // Without a valid option the rating is written as 1; option 2 is written as 3. An option
        // alone writes nothing, as the effect name decides whether there is a piece.
        const int rating = draft.effectOption >= 0 && draft.effectOption <= 2 ? draft.effectOption + 1 : 1;
        record += fields[EffectBox].caption + u'=' + effectName + u", "_s + QString::number(rating) + u"; "_s;
    }
    for (const Flag& flag : vocabulary::flags()) {
        if (draft.flags[size_t(flag.index)])
            record += flag.token + u"; "_s;
    }
    record += listPart(ClassesKey, draft.classTicks, vocabulary::classes());
    record += listPart(RaceKey, draft.raceTicks, vocabulary::races());
    return record;
}

ItemDraft draftFromRankedLine(QStringView rankedLine)
{
    ItemDraft draft;
    const qsizetype separator = rankedLine.indexOf(RankSeparator);
    // "12 --- Short Sword; AC=5" becomes "Short Sword; AC=5", so the rank does not end up in the
    // name box. A line without the separator is taken as a bare record.
    const QStringView record = separator < 0 ? rankedLine : rankedLine.sliced(separator + RankSeparator.size());
    draft.boxes[0] = recordName(record).toString();

    // The ranked line can be parsed whole: a rank in front belongs to the name part, which the
    // look-ups do not read.
    const RecordView view(rankedLine);
    for (const Field& field : vocabulary::fields()) {
        // A field with a negative statColumn is not loaded here, and its box stays as the new
        // draft left it.
        if (field.statColumn < 0)
            continue;
        if (const std::optional<QStringView> found = view.value(field.caption))
            draft.boxes[size_t(field.box)] = found->toString();
    }
    for (const Flag& flag : vocabulary::flags())
        draft.flags[size_t(flag.index)] = view.hasFlag(flag.token);
    tickList(draft.classTicks, vocabulary::classes(), [&] { return view.forAllClasses(); },
             [&](const CharacterClass& c) { return view.namesClass(c); });
    tickList(draft.raceTicks, vocabulary::races(), [&] { return view.forAllRaces(); },
             [&](const Race& r) { return view.namesRace(r); });
    if (const std::optional<Effect> effect = view.effect()) {
        draft.boxes[EffectBox] = effect->name.toString();
        draft.effectOption = effect->option();
    }
    return draft;
}

QStringList saveCheckMessages(const ItemDraft& draft)
{
    const auto anyTicked = [](const auto& ticks) { return std::find(ticks.begin(), ticks.end(), true) != ticks.end(); };
    const QString& name = draft.boxes[0];
    const QString& effectName = draft.boxes[EffectBox];
    // Each entry pairs a failure condition with its message, and the array order is the order of
    // the messages. The ";" and "," checks protect the separators that recordName and
    // RecordView::effect split at.
    const std::pair<bool, QString> checks[] = {
        {characterCount(name) < 7, u"Item must have a name that has at least 7 letters"_s},
        {!anyTicked(draft.classTicks), u"Item must have Class requirements setting"_s},
        {!anyTicked(draft.raceTicks), u"Item must have Race requirements setting"_s},
        {name.contains(u';'), u"Item name must not contain ;"_s},
        {effectName.contains(u',') || effectName.contains(u';'), u"Effect name must not contain , or ;"_s},
    };
    QStringList messages;
    for (const auto& [fails, message] : checks) {
        if (fails)
            messages.append(message);
    }
    return messages;
}

QString itemDataFolder(const QString& appFolder) { return QDir(appFolder).filePath(u"itemdata"_s); }

QString slotFilePath(const QString& appFolder, int slotNumber)
{
    const Slot* slot = vocabulary::slotByNumber(slotNumber);
    // An unknown slot and a slot without a file both give an empty path, which callers have to
    // test before using it.
    if (!slot || slot->fileName.isEmpty())
        return {};
    return QDir(itemDataFolder(appFolder)).filePath(slot->fileName);
}

QStringView recordName(QStringView line)
{
    const qsizetype semicolon = line.indexOf(u';');
    return semicolon < 0 ? line : line.first(semicolon);
}

bool recordLineLess(QStringView left, QStringView right)
{
    // The exact comparison decides between lines that differ in letter case alone. Without it
    // their order in the sorted file would be left to std::sort.
    const int folded = text::compareIgnoringCase(left, right);
    return folded != 0 ? folded < 0 : text::compareExact(left, right) < 0;
}

MergedLines mergeRecord(const TextLines& file, const QString& record, const QString& itemName, bool addIfNew)
{
    MergedLines merged;
    merged.lines.reserve(file.count() + 1);
    for (qsizetype index = 0; index < file.count(); ++index) {
        const QStringView line = file.line(index);
        if (line.isEmpty())
            continue;
        // The match is exact, letter case included, so "short sword" does not replace "Short
        // Sword". Every matching line is replaced, not just the first.
        if (recordName(line) == itemName) {
            merged.lines.append(record);
            merged.matched = true;
        } else {
            merged.lines.append(line.toString());
        }
    }
    // Sorting follows the replacement because the new record may belong elsewhere than the old
    // line, and because insertInOrder needs sorted lines.
    std::sort(merged.lines.begin(), merged.lines.end(),
              [](const QString& a, const QString& b) { return recordLineLess(a, b); });
    if (!merged.matched && addIfNew)
        insertInOrder(merged.lines, record);
    return merged;
}

Result<MergeOutcome> mergeRecordIntoFile(const QString& path, const QString& record, const QString& itemName,
                                         const std::function<bool()>& confirmNewItem)
{
    TextLines file;
    // A missing file skips the read and leaves an empty TextLines, whose default encoding is then
    // used for the new file. Any other read failure ends here, before the user is asked anything.
    if (!fileIsMissing(path)) {
        Result<TextLines> read = readTextFile(path);
        if (!read)
            return read.error();
        file = std::move(read).value();
    }
    // Passes false for addIfNew so that an unknown name comes back as not matched and the question
    // can be put before the record is added.
    MergedLines merged = mergeRecord(file, record, itemName, false);
    if (!merged.matched) {
        // Declining returns before the write, so the file stays untouched, and a missing one is
        // not created.
        if (!confirmNewItem())
            return MergeOutcome::Declined;
        insertInOrder(merged.lines, record);
    }
    // A Status that tests true carries the error, so Written is returned just when the write
    // reported none.
    if (Status written = writeTextFile(path, merged.lines, file.encoding()))
        return *written;
    return MergeOutcome::Written;
}

} // namespace mv
