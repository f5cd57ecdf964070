#include "main_window/main_window.h"

#include "core/app_folder.h"
#include "core/file_lock.h"
#include "core/formula_set.h"
#include "core/item_draft.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "core/vocabulary.h"
#include "core/worn_set.h"
#include "core/worn_undo.h"
#include "main_window/choice_frames.h"
#include "main_window/item_editor.h"
#include "main_window/list_area.h"
#include "main_window/print_job.h"
#include "main_window/report_row.h"
#include "rating/rating_breakdown.h"
#include "rating/report.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"
#include "widgets/accessibility.h"
#include "widgets/busy_work.h"
#include "widgets/controls.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"
#include "widgets/object_names.h"
#include "widgets/shown_line.h"
#include "widgets/window_look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace mv {

namespace nameOf = objectNames::calculator;

namespace {

const QString Credit = u"by the Morvandel Calculator developers"_s;

QStringList programInformation()
{
    // MVCALC_VERSION must expand to a string literal, as QStringLiteral takes nothing else. The
    // empty strings become blank lines in the list.
    return {QString(),
            u"Morvandel Item Calculator Version "_s + QStringLiteral(MVCALC_VERSION),
            QString(),
            Credit,
            QString(),
            QString(),
            u"This program is free to use and to share with others, and it comes"_s,
            u"as it is, without any warranty of any kind."_s,
            QString(),
            u"Questions, ideas and faults: see the README file of the project."_s};
}

// The focus walks the controls in this order; hidden ones are passed over.
QStringList focusOrder()
{
    QStringList names{nameOf::CalculateItem, nameOf::LoadSlotItems, nameOf::SaveItem,
                      nameOf::Formulas, nameOf::Info, nameOf::Help,
                      nameOf::PrintItems, nameOf::BestItems, nameOf::ReportClass,
                      nameOf::ReportRace, nameOf::ReportCount};
    const auto add = [&names](QLatin1StringView array, std::initializer_list<int> indexes) {
        for (int index : indexes)
            names << indexedName(array, index);
    };
    const auto addRange = [&names](QLatin1StringView array, int first, int last) {
        for (int index = first; index <= last; ++index)
            names << indexedName(array, index);
    };
    addRange(nameOf::FieldBoxes, 0, 7);
    add(nameOf::FieldBoxes, {19});
    addRange(nameOf::EffectOptions, 0, 2);
    add(nameOf::FieldBoxes, {8, 9, 10, 16, 11, 12, 13, 14, 15});
    addRange(nameOf::FlagTicks, 0, FlagCount - 1);
    names << nameOf::Information;
    addRange(nameOf::ClassTicks, 0, ClassCount);
    addRange(nameOf::RaceTicks, 0, RaceCount);
    addRange(nameOf::ClassOptions, 1, ClassCount);
    addRange(nameOf::SlotOptions, 0, SlotCount - 1);
    names << nameOf::SlotList << nameOf::FontName << nameOf::Report << nameOf::Quit;
    return names;
}

// The class's worn set, and what keeps part of it from being read: the file itself, or its lines that
// name no place (kept in the file as they are).
struct ReadWornSet {
    WornSet worn;
    QStringList problems;
};

ReadWornSet readWorn(const QString& appFolder, const CharacterClass& characterClass)
{
    const QString path = wornSetPath(appFolder, characterClass);
    Result<WornSet> read = readWornSet(path);
    if (!read)
        return {{}, {read.error().message()}};
    ReadWornSet result{std::move(read).value(), {}};
    for (const UnreadWornLine& unread : result.worn.unread)
        result.problems << u"%1, line %2: %3, kept as it is: %4"_s.arg(path, QString::number(unread.line),
                                                                      unread.reason, shown_line::cutToStart(unread.text));
    return result;
}

// The worn items a wear may replace, each with its rating as the line's list shows it, and the weaker
// one; an item the list did not rate (another program put it on since) has no rating to show.
std::pair<QList<MessageBoxes::Choice>, int> replaceChoices(const QStringList& items, const QList<WornPlace>& shown)
{
    QList<MessageBoxes::Choice> choices;
    int weaker = -1;
    std::optional<int> lowest;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const auto place = std::find_if(shown.begin(), shown.end(),
                                        [&](const WornPlace& worn) { return worn.item == items[index]; });
        if (place == shown.end()) {
            choices.append({items[index], u"not rated"_s});
            continue;
        }
        choices.append({items[index], QString::number(place->rating)});
        if (!lowest || place->rating < *lowest) {
            lowest = place->rating;
            weaker = int(index);
        }
    }
    return {choices, weaker};
}

} // namespace

MainWindow::MainWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), m_appFolder(appFolder), m_formulas(formulas), m_boxes(boxes)
{
    setUpWindow();
    m_choices = new ChoiceFrames(this);
    m_editor = new ItemEditor(this);
    m_wornUndo = new WornUndo(this);
    m_listArea = new ListArea(this, *m_choices, *m_wornUndo);
    m_reportRow = new ReportRow(this);
    buildButtons();
    buildHiddenControls();
    setFocusOrder();

    connect(m_choices, &ChoiceFrames::classClicked, this, &MainWindow::loadSlotItems);
    connect(m_choices, &ChoiceFrames::slotClicked, this, &MainWindow::loadSlotItems);
    connect(m_listArea, &ListArea::rankedLineSelected, this, &MainWindow::loadRankedLine);
    connect(m_listArea, &ListArea::wornChangeRequested, this, &MainWindow::changeWorn);
    connect(m_listArea, &ListArea::undoRequested, this, &MainWindow::undoWornChange);
    // An edit of a field, a loaded formula file, the standard formulas, a pasted line: each changes
    // entries of the set.
    connect(&m_formulas, &FormulaSet::entryChanged, this, [this] { m_listArea->compareFormulas(m_formulas.entries()); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this), &QShortcut::activated, this,
            &MainWindow::explainRating);

    showInfo();
    m_calculateButton->setFocus();
}

void MainWindow::setUpWindow()
{
    setObjectName(nameOf::Window);
    setWindowTitle(u"Morvandel Item Calculator"_s + QString(62, QLatin1Char(' ')) + Credit);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    look::setWindowLook(this, look::WindowFontPoints);
    access::markWindow(this);
    const QRect client = pixelRect({1515, 1860, 10500, 6555});
    setFixedSize(client.size());
    move(client.topLeft());
}

void MainWindow::buildButtons()
{
    using Window = MainWindow;
    static constexpr ButtonRow<Window> Rows[] = {
        {nameOf::CalculateItem, "&Calculate Item", {1710, 2040, 1425, 405}, &Window::m_calculateButton, &Window::calculateItem},
        {nameOf::LoadSlotItems, "&Load Slot items", {4380, 2040, 1425, 405}, &Window::m_loadButton, &Window::loadSlotItems},
        {nameOf::SaveItem, "&Save item to slot", {5850, 2040, 1425, 405}, &Window::m_saveButton, &Window::saveItem},
        {nameOf::Formulas, "&Formulas", {7320, 2040, 1155, 405}, &Window::m_formulasButton, &Window::formulasRequested},
        {nameOf::Info, "&Info", {8520, 2040, 855, 405}, &Window::m_infoButton, &Window::showInfo},
        {nameOf::Help, "&Help", {9420, 2040, 975, 405}, &Window::m_helpButton, &Window::showHelp},
        {nameOf::PrintItems, "Print Items", {90, 6000, 1545, 465}, &Window::m_printButton, &Window::printItems},
        {nameOf::BestItems, "&Best Items for this Char", {1740, 6000, 1965, 465}, &Window::m_reportButton,
         &Window::buildReport},
        {nameOf::Quit, "&Quit", {8460, 6000, 1965, 465}, &Window::m_quitButton, &Window::quit},
        // Below the client area: never seen, reached only with the keyboard.
        {nameOf::FontName, "test", {1260, 7110, 1305, 255}, &Window::m_fontNameButton, &Window::showFontName},
    };
    makeButtons(this, Rows);
    // Out of sight, so Tab passes it by and a screen reader neither shows nor presses it: the focus
    // never goes where nobody can see it.
    m_fontNameButton->setFocusPolicy(Qt::NoFocus);
    access::keepOutOfSight(m_fontNameButton);
    m_printButton->setEnabled(false);
}

// The window's hidden controls, all in one place: the class token and race name labels, the labels and
// file list that show what the last report was built from, and a button that does nothing (the report
// ranks each slot inside buildReport). Nobody sees or reaches them and nothing is read back from them;
// they stay because tools and tests find the window's controls by these names.
void MainWindow::buildHiddenControls()
{
    QList<QWidget*> hidden;
    auto* placeKeeper = makeControl<QPushButton>(this, nameOf::PlaceKeeper, {0, 0, 1305, 255}, u"Command9"_s);
    placeKeeper->setAutoDefault(false);
    hidden << placeKeeper;
    for (const CharacterClass& characterClass : vocabulary::classes())
        hidden << makeControl<QLabel>(this, indexedName(nameOf::ClassTokens, characterClass.number), {0, 0, 735, 225},
                                      characterClass.token);
    for (const Race& race : vocabulary::races())
        hidden << makeControl<QLabel>(this, indexedName(nameOf::RaceNames, race.number), {0, 0, 735, 225}, race.name);
    m_reportClassToken = makeControl<QLabel>(this, nameOf::ReportClassToken, {0, 0, 735, 225});
    m_reportClassNumber = makeControl<QLabel>(this, nameOf::ReportClassNumber, {0, 0, 735, 225});
    m_reportLastFile = makeControl<QLabel>(this, nameOf::ReportLastFile, {0, 0, 735, 225});
    m_reportFiles = new QStringListModel(this);
    m_reportFileList = makeControl<QListView>(this, nameOf::ReportFiles, {0, 0, 1305, 1000});
    m_reportFileList->setModel(m_reportFiles);
    m_reportFileList->setAccessibleName(u"Slot files"_s);
    hidden << m_reportClassToken << m_reportClassNumber << m_reportLastFile << m_reportFileList;
    for (QWidget* control : hidden)
        access::hideForGood(control);
}

void MainWindow::setFocusOrder()
{
    // Each step puts a control right after the one before it: Command3 then Command1, Command1
    // then Command2, and so on down the list. The first name has no predecessor and only starts
    // the chain.
    QWidget* previous = nullptr;
    for (const QString& name : focusOrder()) {
        QWidget* control = findChild<QWidget*>(name);
        Q_ASSERT(control);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

QStringList MainWindow::printableLines() const
{
    return m_listArea->printableLines();
}

void MainWindow::addLineMenuEntry(LineMenuEntry entry)
{
    m_listArea->addWindowEntry(std::move(entry));
}

const CharacterClass& MainWindow::selectedClass() const
{
    return m_choices->selectedClass();
}

int MainWindow::chosenFileSlot() const
{
    return m_choices->chosenFileSlot();
}

void MainWindow::showWornChange(const CharacterClass& characterClass, int slotNumber)
{
    const Result<WornSet> worn = readWornSet(wornSetPath(m_appFolder, characterClass));
    if (!worn)
        return;
    // The lists' files are read through for the worn items' records.
    ListArea::WornUpdate shown = busy::whileBusy([&] {
        return m_listArea->wornUpdate(characterClass, slotNumber, worn.value().inSlot(slotNumber));
    });
    m_listArea->showWorn(std::move(shown));
}

void MainWindow::showSlotLine(const CharacterClass& characterClass, int slotNumber, qsizetype fileLine)
{
    if (m_editor->hasChanges() && !m_boxes.askOkCancel(u"Discard the item in the editor?"_s, messageTitle::ShowSlot))
        return;
    m_choices->select(characterClass, slotNumber);
    loadSlotItems();
    // A cancelled list leaves the one shown before, where that file line is another item.
    const auto shown = m_listArea->shownSlot();
    if (!shown || shown->first.number != characterClass.number || shown->second != slotNumber)
        return;
    m_listArea->makeLineCurrent(fileLine);
    raise();
    activateWindow();
}

void MainWindow::printItems()
{
    // The mv:: is needed: inside the class the plain name finds this method, which takes no
    // arguments.
    mv::printItems(printableLines(), m_appFolder, m_boxes);
}

void MainWindow::showInfo()
{
    // printableLines reads the report list or the slot list, not the information list shown now,
    // so there is nothing to print.
    m_printButton->setEnabled(false);
    m_editor->clear();
    m_listArea->showInformation(u"Program Information"_s, programInformation());
}

// Leaves the editor alone, unlike showInfo. A help file that cannot be read is told in the list
// itself, without a message box.
void MainWindow::showHelp()
{
    m_printButton->setEnabled(false);
    const QString path = helpFilePath(m_appFolder);
    QStringList lines;
    if (const Result<TextLines> help = readTextFile(path)) {
        // The lines become strings of their own, as help lives only as long as this if statement.
        for (qsizetype line = 0; line < help.value().count(); ++line)
            lines << help.value().line(line).toString();
    } else {
        lines << QString() << u"The help file %1 cannot be read."_s.arg(path);
    }
    m_listArea->showInformation(u"Program Help"_s, lines);
}

void MainWindow::quit()
{
    // Goes through closeEvent, so the button asks the same question as the close box of the title
    // bar.
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_boxes.askOkCancel(u"Are you sure you want to exit MV Item Calculator?"_s,
                             messageTitle::ExitProgram)) {
        event->ignore();
        return;
    }
    event->accept();
    // Every other window goes too, the hidden formulas window and any open dialog included.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::showFontName()
{
    m_listArea->setInformationLines({font().family()});
}

void MainWindow::loadSlotItems()
{
    const int slot = m_choices->selectFileSlot();
    const CharacterClass& characterClass = m_choices->selectedClass();
    const QString caption = u"%1 Slot for %2 Class"_s.arg(vocabulary::itemSlots()[size_t(slot)].caption,
                                                          characterClass.name);
    const RatingContext context{m_formulas.entries(), characterClass, true};
    const QString path = slotFilePath(m_appFolder, slot);
    QStringList failures;
    ReadWornSet worn;
    // Everything that walks the file runs on the worker; the window only swaps the listing in. Each
    // step that runs out of memory fails alone: a slot file too large lists nothing, a worn file too
    // large marks nothing.
    std::optional<SlotListing> listing;
    const bool finished = busy::runWithProgress(u"Load Slot items"_s, [&](busy::Progress& progress) {
        progress.setStep(u"Listing %1"_s.arg(path));
        Result<RankedSlot> ranked = unlessOutOfMemory(path, u"list its items"_s, [&] {
            return rankSlotFile(path, characterClass, context.formulas, context.withEffectBonus,
                                [&progress] { return progress.cancelled(); });
        });
        // Cancelled: the list made is let go of here, and the window stays as it was.
        if (progress.cancelled())
            return;
        if (!ranked)
            failures << ranked.error().message();
        RankedSlot shown = ranked ? std::move(ranked).value() : RankedSlot();
        const QString wornPath = wornSetPath(m_appFolder, characterClass);
        Result<WornSlot> wornSlot = unlessOutOfMemory(wornPath, u"read the worn items"_s, [&]() -> Result<WornSlot> {
            worn = readWorn(m_appFolder, characterClass);
            return rateWornSlot(slot, worn.worn.inSlot(slot), shown.file(), characterClass, context.formulas,
                                context.withEffectBonus);
        });
        // Nothing worn, so nothing marked.
        const auto unworn = [&] {
            return rateWornSlot(slot, {}, TextLines(), characterClass, context.formulas, context.withEffectBonus);
        };
        if (!wornSlot) {
            failures << wornSlot.error().message();
            worn = {};
        }
        WornSlot wornShown = wornSlot ? std::move(wornSlot).value() : unworn();
        Result<SlotListing> made = unlessOutOfMemory(path, u"list its items"_s, [&]() -> Result<SlotListing> {
            return makeSlotListing(std::move(shown), context, std::move(wornShown));
        });
        if (progress.cancelled())
            return;
        if (made) {
            listing = std::move(made).value();
            return;
        }
        failures << made.error().message();
        listing = makeSlotListing(RankedSlot(), context, unworn());
    }, [this] { return askStopWork(); });
    // Cancel that came after the last check still leaves the list shown as it was, and with it the
    // class and the slot chosen, which a save goes into.
    if (!finished) {
        busy::letGoWhileBusy(listing);
        if (const auto shown = m_listArea->shownSlot())
            m_choices->select(shown->first, shown->second);
        return;
    }
    if (!listing)
        return;
    m_editor->clear();
    RankedSlot previous = m_listArea->showSlot(caption, std::move(*listing));
    busy::letGoWhileBusy(previous);
    m_listArea->captionNotes().setNotes(CaptionNotes::Topic::WornFile, worn.problems);
    m_printButton->setEnabled(true);
    if (!failures.isEmpty())
        m_boxes.notify(failures.join(QLatin1Char('\n')), messageTitle::LoadError, MessageBoxes::Icon::Stop);
}

void MainWindow::loadRankedLine(int row)
{
    // The record comes from the list, not from a fresh read of the file, so the editor gets the
    // item exactly as it was ranked.
    m_editor->loadRecord(draftFromRecord(m_listArea->slotRecord(row)));
    calculateItem();
}

// Rates what the editor holds now, typed or loaded, with the current formulas and the selected
// class.
void MainWindow::calculateItem()
{
    // The rating shown is the total of the breakdown in its tooltip.
    const RatingBreakdown breakdown = explainDraft(m_editor->draft(), m_formulas.entries(), m_choices->selectedClass());
    m_editor->showRating(breakdown.result(), breakdownLines(breakdown).join(u'\n'));
}

void MainWindow::saveItem()
{
    const ItemDraft draft = m_editor->draft();
    if (const QStringList faults = saveCheckMessages(draft); !faults.isEmpty()) {
        m_listArea->showErrors(faults);
        return;
    }
    const QString path = slotFilePath(m_appFolder, m_choices->selectFileSlot());
    const auto confirmNewItem = [this] {
        return busy::askFromWork([this] {
            return m_boxes.askOkCancel(u"You are about to safe a new item! Are you sure?"_s, messageTitle::SaveMessage);
        });
    };
    const QString record = composeRecord(draft);
    std::optional<Result<MergeOutcome>> saved;
    const bool finished = busy::runWithProgress(u"Save item to slot"_s, [&](busy::Progress& progress) {
        progress.setStep(u"Saving into %1"_s.arg(path));
        // A wait for another program's lock says so, and Cancel ends it: nothing is then written.
        const LockWaitWatch watch(busy::lockWaitShownIn(progress));
        saved = unlessOutOfMemory(path, u"save the item into it"_s, [&] {
            return mergeRecordIntoFile(path, record, draft.boxes[0], confirmNewItem);
        });
    }, [this] { return askStopWork(); });
    // A save that was cancelled before it wrote changes nothing and says nothing; one that wrote
    // before Cancel came is done.
    if (!saved || (!*saved && !finished))
        return;
    if (!*saved) {
        // The editor keeps what the user typed, so nothing is lost.
        m_boxes.notify(saved->error().message(), messageTitle::SaveError, MessageBoxes::Icon::Stop);
        return;
    }
    // Declined: the user goes back to the editor as it was, to correct the name or save later.
    if (saved->value() == MergeOutcome::Declined)
        return;
    m_boxes.notify(u"Item successfully saved"_s, messageTitle::SaveMessage, MessageBoxes::Icon::Stop);
    loadSlotItems();
}

void MainWindow::buildReport()
{
    const std::optional<ReportRow::Choice> choice = m_reportRow->choice();
    if (!choice) {
        failReport(u"Please fill in  Class and Race of the character and the number of items "
                   u"displayed for each slot."_s);
        return;
    }
    const RatingContext context{m_formulas.entries(), choice->characterClass, false};
    const QString itemFolder = itemDataFolder(m_appFolder);
    std::optional<FileError> wornFailure;
    std::optional<Result<ReportListing>> made;
    busy::runWithProgress(u"Best Items for this Char"_s, [&](busy::Progress& progress) {
        // A worn file too large for the memory left marks nothing in the report.
        Result<WornSet> worn = unlessOutOfMemory(wornSetPath(m_appFolder, choice->characterClass),
                                                 u"read the worn items"_s, [&]() -> Result<WornSet> {
                                                     return readWorn(m_appFolder, choice->characterClass).worn;
                                                 });
        if (!worn)
            wornFailure = worn.error();
        const ReportFileHook eachFile = [&progress](qsizetype file, qsizetype files, const QString& name) {
            progress.setStep(u"Reading %1"_s.arg(name), file, files);
            return !progress.cancelled();
        };
        Result<ReportListing> listing = unlessOutOfMemory(itemFolder, u"build the report"_s, [&]() -> Result<ReportListing> {
            const WornSet marked = worn ? std::move(worn).value() : WornSet();
            Result<Report> report = mv::buildReport(itemFolder, choice->characterClass, choice->race, choice->count,
                                                    context.formulas, &marked, eachFile,
                                                    [&progress] { return progress.cancelled(); });
            if (!report)
                return report.error();
            return makeReportListing(std::move(report).value(), context);
        });
        // Cancelled: the part made is let go of here, and the last report stays shown as it was, its
        // current line, selection and scroll position too.
        if (progress.cancelled())
            return;
        made = std::move(listing);
    }, [this] { return askStopWork(); });
    if (!made)
        return;
    Result<ReportListing>& listing = *made;
    if (!listing) {
        failReport(listing.error().message());
        return;
    }
    const Report& report = listing.value().report;
    const QStringList& files = report.files;
    m_reportFiles->setStringList(files);
    m_reportClassToken->setText(choice->characterClass.token);
    m_reportClassNumber->setText(u" %1"_s.arg(choice->characterClass.number));
    if (!files.isEmpty())
        m_reportLastFile->setText(files.last());
    QStringList unreadable;
    for (const FileError& error : report.unreadable)
        unreadable << error.message();
    if (wornFailure)
        unreadable << wornFailure->message();
    // The last report, which may be large, is let go of once the new one is shown.
    ReportListing last = m_listArea->showReport(
        u"Best Items per slot for a %1 %2"_s.arg(choice->race.name, choice->characterClass.name), std::move(listing).value(),
        itemFolder);
    busy::letGoWhileBusy(last);
    m_printButton->setEnabled(true);

    if (!unreadable.isEmpty())
        m_boxes.notify(unreadable.join(QLatin1Char('\n')), messageTitle::LoadError, MessageBoxes::Icon::Stop);
}

void MainWindow::changeWorn(const WornRequest& request)
{
    const QString path = wornSetPath(m_appFolder, request.characterClass);
    const int slot = request.slotNumber;
    std::optional<QString> replace;
    if (request.kind == WornRequest::Kind::Wear && wornPlaces(slot) > 1) {
        const Result<WornSet> now = readWornSet(path);
        if (!now) {
            m_boxes.notify(now.error().message(), messageTitle::SaveError, MessageBoxes::Icon::Stop);
            return;
        }
        // A missing item keeps its place: only the user can give it up.
        const QStringList& items = now.value().inSlot(slot);
        if (items.size() >= wornPlaces(slot) && !items.contains(request.item)) {
            const auto [choices, weaker] = replaceChoices(items, request.shownPlaces);
            const int chosen = m_boxes.choose(
                u"Both %1 places are taken. Which item does %2 replace?"_s.arg(
                    vocabulary::itemSlots()[size_t(slot)].caption, shown_line::cutToStart(request.item)),
                messageTitle::WearItem, choices, weaker);
            if (chosen < 0)
                return;
            replace = items[chosen];
        }
    }
    const QLatin1StringView title = request.kind == WornRequest::Kind::Wear ? messageTitle::WearItem : messageTitle::TakeItemOff;
    const std::optional<WornChangeOutcome> changed = writeWorn(title, path, request.characterClass, slot, [&] {
        return changeWornSet(path, [&](WornSet& worn) {
            return request.kind == WornRequest::Kind::Wear ? wearItem(worn, slot, request.item, replace)
                                                           : takeOffItem(worn, slot, request.item);
        });
    });
    if (!changed)
        return;
    m_listArea->focusMenuLine();
    // Refused, as when another program changed the worn set meanwhile: the marks show it as it is.
    if (const std::optional<QString>& refusal = changed->refusal) {
        m_boxes.notify(u"%1: %2; nothing is changed"_s.arg(path, shown_line::cutToStart(*refusal)), messageTitle::SaveError,
                       MessageBoxes::Icon::Stop);
        return;
    }
    const QString description = request.kind == WornRequest::Kind::Wear ? wearStepText(request.item)
                                                                        : takeOffStepText(request.item);
    m_wornUndo->record({path, request.characterClass, slot, description, changed->before, changed->worn,
                        changed->bytesBefore, changed->bytesAfter});
    // A kept line of the file that took the place the change freed is worn now: said, not done silently.
    QStringList taken;
    for (const TakenPlace& place : changed->taken)
        taken << takenPlaceText({place.slotNumber, shown_line::cutToStart(place.item), place.line});
    if (!taken.isEmpty()) {
        m_boxes.notify(taken.join(u'\n'), title, MessageBoxes::Icon::Information);
    }
}

void MainWindow::undoWornChange()
{
    if (!m_wornUndo->last())
        return;
    const WornStep step = *m_wornUndo->last();
    const std::optional<WornChangeOutcome> undone =
        writeWorn(m_wornUndo->entryText(), step.path, step.characterClass, step.slotNumber,
                  [&step] { return WornUndo::undo(step); });
    // A file that could not be written keeps the step, to be undone once it can.
    if (!undone)
        return;
    m_wornUndo->forget();
    if (undone->refusal)
        m_boxes.notify(*undone->refusal, messageTitle::SaveError, MessageBoxes::Icon::Stop);
}

std::optional<WornChangeOutcome> MainWindow::writeWorn(const QString& what, const QString& path,
                                                       const CharacterClass& characterClass, int slot,
                                                       const std::function<Result<WornChangeOutcome>()>& write)
{
    // The change may wait for another program's lock on the file, and the lists' files are read
    // through for the worn items' records: both on the worker.
    ListArea::WornUpdate shown;
    std::optional<Result<WornChangeOutcome>> changed;
    const bool finished = busy::runWithProgress(what, [&](busy::Progress& progress) {
        progress.setStep(u"Saving into %1"_s.arg(path));
        // Cancel during a wait for another program's lock gives it up: nothing is written.
        const LockWaitWatch watch(busy::lockWaitShownIn(progress));
        Result<WornChangeOutcome> outcome = write();
        if (outcome)
            shown = m_listArea->wornUpdate(characterClass, slot, outcome.value().worn.inSlot(slot));
        changed.emplace(std::move(outcome));
    }, [this] { return askStopWork(); });
    // Cancelled before it wrote: nothing changed, the marks stay and nothing is said. A change that
    // wrote before Cancel came is done.
    if (!changed || (!*changed && !finished))
        return std::nullopt;
    if (!*changed) {
        m_boxes.notify(changed->error().message(), messageTitle::SaveError, MessageBoxes::Icon::Stop);
        return std::nullopt;
    }
    m_listArea->showWorn(std::move(shown));
    return std::move(*changed).value();
}

void MainWindow::explainRating()
{
    // A focused list line goes first. Otherwise the editor's rating is explained, and with no
    // explanation there the shortcut does nothing.
    if (m_listArea->explainFocusedLine())
        return;
    const QString explanation = m_editor->ratingExplanation();
    if (!explanation.isEmpty())
        m_listArea->showExplanation(u"Why this rating?"_s, explanation);
}

bool MainWindow::askStopWork()
{
    return busy::askToStopCommand(m_boxes);
}

void MainWindow::failReport(const QString& message)
{
    ReportListing last = m_listArea->clearReport();
    busy::letGoWhileBusy(last);
    m_listArea->showErrors({message});
    m_printButton->setEnabled(false);
}

} // namespace mv
