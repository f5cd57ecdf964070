#!/usr/bin/python3
"""What a screen reader finds in every window of the running calculator.

Walks the accessible tree through AT-SPI, as a screen reader does, in the main window, the formulas
window, both formula dialogs, the character window (opened by Ctrl+Shift+L) and the comparison window
(Ctrl+Shift+D), and fails on a focusable control without a name, on two focusable controls of one window
with the same role and name, and on a control out of sight (hidden, or outside its window) that is
showing or offers an action. The report boxes keep their names once an entry is chosen. No closed
drop-down list, hidden list or covered list says it is focused or has a focused or selected entry, and
the keyboard leaves a list that another covers; a line's menu opened by key starts on its first entry;
a formula field that holds no number says "not a number", and nothing of it once it holds one again,
and a screen reader hears each change. In the character window the totals tell their sums; in the
comparison window the reference box tells its chosen set, the summary what it says, and every row of the
table its ranks and ratings in words. Prints the names it found, window by window.

Usage: accessible_tree.py PROGRAM DATA_FOLDER (under under_atspi.sh; the data folder is copied first).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

# Rows of a list or a drop-down are the list's entries, and a table's cells and column headers its own,
# not controls of their own.
# Roles by their constants: their names differ between AT-SPI releases ("push button" became "button").
ENTRIES = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TABLE_COLUMN_HEADER,
           pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_ROW_HEADER, pyatspi.ROLE_ROW_HEADER}


def wait_for(find, what, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: {what} did not appear")


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.name == name:
            return child
    return None


def window_named(app, start):
    for index in range(app.childCount):
        child = app.getChildAtIndex(index)
        if child is not None and child.name.startswith(start) and child.getState().contains(pyatspi.STATE_SHOWING):
            return child
    return None


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(place, frame):
    x, y, width, height = place
    left, top, frame_width, frame_height = frame
    return (width > 0 and height > 0 and x >= left and y >= top
            and x + width <= left + frame_width and y + height <= top + frame_height)


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def find(accessible, role, name):
    if accessible.getRole() == role and accessible.name == name:
        return accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        found = find(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def walk(window):
    """The faults of one window, and the names of the controls a screen reader reaches."""
    frame = extents(window)
    faults, names, focusable = [], [], {}

    def visit(accessible, path):
        role, name = accessible.getRoleName(), accessible.name
        where = f"{path} > {role} \"{name}\""
        state = accessible.getState()
        showing = state.contains(pyatspi.STATE_SHOWING)
        try:
            place = extents(accessible)
        except NotImplementedError:
            # A part of a table without a place of its own (its header row): no control to reach.
            return
        out_of_sight = not showing or not inside(place, frame)
        if out_of_sight:
            offered = actions(accessible)
            if showing or offered:
                faults.append(f"{where}: out of sight yet exposed (showing {showing}, actions {offered})")
            # What lies inside a control out of sight is out of sight with it.
            return
        if state.contains(pyatspi.STATE_FOCUSABLE):
            if not name.strip():
                faults.append(f"{where}: focusable without a name")
            focusable.setdefault((role, name), []).append(where)
            names.append(f"{role} \"{name}\"")
        elif accessible.getRole() == pyatspi.ROLE_PANEL and name:
            names.append(f"{role} \"{name}\"")
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None and child.getRole() not in ENTRIES:
                visit(child, where)

    for index in range(window.childCount):
        child = window.getChildAtIndex(index)
        if child is not None:
            visit(child, window.getRoleName())
    for (role, name), places in focusable.items():
        if len(places) > 1:
            faults.append(f"{len(places)} focusable controls are {role} \"{name}\"")
    return faults, names


class Events:
    """The AT-SPI events of some types, as a screen reader hears them."""

    def __init__(self, *types):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.heard.append, *types)

    def wait_for(self, matches, seconds=10):
        """The first event heard that matches, waiting for it; None if none comes."""
        end = time.time() + seconds
        context = GLib.MainContext.default()
        while True:
            while context.iteration(False):
                pass
            for event in self.heard:
                if matches(event):
                    return event
            if time.time() > end:
                return None
            time.sleep(0.05)

    def clear(self):
        GLib.MainContext.default().iteration(False)
        self.heard.clear()


def keys(window, *names):
    """Types keys into the window, which the test first gives the keyboard (no window manager does)."""
    subprocess.run(["xdotool", "search", "--name", "^" + window.name + "$", "windowfocus", "--sync"], check=True)
    for name in names:
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(0.5)


def click(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + min(box.width // 2, 40)), str(box.y + box.height // 2),
                    "click", "1"], check=True)
    time.sleep(0.5)


def said_focused(accessible):
    """What of focused and selected the accessible says of itself."""
    state = accessible.getState()
    return [word for word, constant in (("focused", pyatspi.STATE_FOCUSED), ("selected", pyatspi.STATE_SELECTED))
            if state.contains(constant)]


def list_named(window, start):
    for index in range(window.childCount):
        child = window.getChildAtIndex(index)
        if child is not None and child.getRole() == pyatspi.ROLE_LIST and child.name.startswith(start):
            return child
    return None


def kept_focus(window, covered):
    """Lists out of sight, the closed lists of the drop-down boxes and the covered list that say they or
    an entry of theirs is focused or selected."""
    faults = []

    def check_list(what, listed):
        if listed.getState().contains(pyatspi.STATE_FOCUSED):
            faults.append(f"{what} is focused")
        for index in range(listed.childCount):
            entry = listed.getChildAtIndex(index)
            if entry is not None and said_focused(entry):
                faults.append(f"{what}: entry \"{entry.name}\" says it is {' and '.join(said_focused(entry))}")

    for index in range(window.childCount):
        child = window.getChildAtIndex(index)
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_COMBO_BOX and child.childCount:
            check_list(f"the closed list of \"{child.name}\"", child.getChildAtIndex(0))
        elif child.getRole() == pyatspi.ROLE_LIST and (child.name == covered or not child.getState().contains(pyatspi.STATE_SHOWING)):
            check_list(f"the list \"{child.name}\" out of sight", child)
    return faults


def closed_list_faults(window):
    """Drop-down lists opened and closed by key, and a focused list covered by the slot list."""
    faults = []
    # What is done, then the box or list that must have the focus after it.
    steps = (("the class list opened and closed with Return", ("Class", ("alt+Down", "Down", "Return")), "Class"),
             ("the count list opened and closed with Escape", ("Items per slot", ("alt+Down", "Up", "Escape")),
              "Items per slot"),
             ("a line of Program Information clicked, then Load Slot items by its key", ("Program Information", ("Down", "alt+l")),
              "Ear Slot"))
    for what, (control, typed), focused in steps:
        target = find(window, pyatspi.ROLE_COMBO_BOX, control) or list_named(window, control)
        if target is None:
            faults.append(f"{what}: no box or list \"{control}\"")
            continue
        if target.getRole() == pyatspi.ROLE_COMBO_BOX:
            target.queryComponent().grabFocus()
        else:
            click(target.getChildAtIndex(2))
        keys(window, *typed)

        def after_step():
            found = kept_focus(window, "Program Information")
            holder = find(window, pyatspi.ROLE_COMBO_BOX, focused) or list_named(window, focused)
            if holder is None or not holder.getState().contains(pyatspi.STATE_FOCUSED):
                found.append(f"\"{focused}\" does not have the focus")
            return found

        # The window may still be at work on what the keys asked for.
        end = time.time() + 10
        while (found := after_step()) and time.time() < end:
            time.sleep(0.2)
        faults += [f"after {what}: {fault}" for fault in found]
    return faults


def menu_by_key_faults(window, events):
    """A line's menu opened by each key starts on its first entry, and a screen reader hears it."""
    faults = []
    for key in ("shift+F10", "Menu"):
        events.clear()
        keys(window, "Down", key)
        entry = events.wait_for(lambda event: event.type.startswith("object:state-changed:focused") and event.detail1 == 1
                                and event.source.getRole() == pyatspi.ROLE_MENU_ITEM)
        if entry is None:
            faults.append(f"{key} on a slot line: no menu entry got the focus")
        elif entry.source.name != "Why this rating?" or entry.source.parent.getRole() != pyatspi.ROLE_POPUP_MENU:
            faults.append(f"{key} on a slot line: the menu starts on \"{entry.source.name}\", not its first entry")
        keys(window, "Escape")
    return faults


def amber_field_faults(window, events):
    """A formula field typed into no number says "not a number", and nothing once it holds one again."""
    faults = []
    field = find(window, pyatspi.ROLE_TEXT, "Warrior STR")
    if field is None:
        return ["no field \"Warrior STR\""]
    field.queryComponent().grabFocus()
    for typed, told in (("x", "not a number"), ("BackSpace", "")):
        events.clear()
        keys(window, "End", typed)
        heard = events.wait_for(lambda event: event.type == "object:property-change:accessible-description"
                                and event.source.name == "Warrior STR")
        if heard is None:
            faults.append(f"after {typed} in \"Warrior STR\": no change of its description was heard")
        if field.description != told:
            faults.append(f"after {typed} in \"Warrior STR\": the field says \"{field.description}\", not \"{told}\"")
    return faults


def press(window, name):
    button = find(window, pyatspi.ROLE_PUSH_BUTTON, name)
    if button is None:
        sys.exit(f"FAIL: no button \"{name}\" in {window.name}")
    button.queryAction().doAction(actions(button).index("Press"))


def choose_first_entry(window, name):
    """Picks the first entry of a report box with the keyboard, as a user does; a fault or None."""
    box = find(window, pyatspi.ROLE_COMBO_BOX, name)
    if box is None:
        return f"no combo box \"{name}\" before an entry was chosen"
    # No window manager gives the window the keyboard: the test does, then the box takes the focus.
    subprocess.run(["xdotool", "search", "--name", "^" + window.name + "$", "windowfocus", "--sync"], check=True)
    box.queryComponent().grabFocus()
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Down"], check=True)
    time.sleep(0.3)
    if find(window, pyatspi.ROLE_COMBO_BOX, name) is None:
        return f"the combo box \"{name}\" lost its name when an entry was chosen"
    return None


def comparison_faults(window):
    """What a screen reader cannot learn from the comparison window."""
    faults = []
    box = find(window, pyatspi.ROLE_COMBO_BOX, "Reference set A")
    if box is None:
        faults.append("no combo box \"Reference set A\"")
    elif box.description != "As loaded":
        faults.append(f"the reference box tells \"{box.description}\", not its chosen \"As loaded\"")
    summary = find(window, pyatspi.ROLE_LABEL, "Summary")
    if summary is None or " lines moved; " not in summary.description:
        faults.append("the summary does not tell what moved: "
                      + ("no label \"Summary\"" if summary is None else f"\"{summary.description}\""))
    table = find(window, pyatspi.ROLE_TABLE, "Comparison")
    if table is None:
        return faults + ["no table \"Comparison\""]
    cells = table.queryTable()
    if cells.nRows == 0:
        faults.append("the table has no rows")
    item_column = 2
    for row in range(cells.nRows):
        item = cells.getAccessibleAt(row, item_column).name
        for column in range(cells.nColumns):
            description = cells.getAccessibleAt(row, column).description
            if not description.startswith(item + "\n") or "Rank under A #" not in description:
                faults.append(f"row {row + 1}, column {column + 1} (\"{item}\") is described as \"{description}\"")
    return faults


def main():
    program, data = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "data")
        shutil.copytree(data, copy)
        calculator = subprocess.Popen([program, "--data", copy])
        try:
            return check(calculator)
        finally:
            calculator.kill()
            calculator.wait()


def check(calculator):
    app = wait_for(lambda: application(os.path.basename(sys.argv[1])), "the program on the accessibility bus")
    main_window = wait_for(lambda: window_named(app, "Morvandel Item Calculator "), "the main window")
    faults = []
    for box in ("Class", "Items per slot"):
        fault = choose_first_entry(main_window, box)
        if fault:
            faults.append(f"main window: {fault}")
    # A class chosen offers its races: the choice was made.
    races = find(main_window, pyatspi.ROLE_COMBO_BOX, "Race")
    if races is None or not races.getState().contains(pyatspi.STATE_SENSITIVE):
        faults.append("main window: choosing a class with the keyboard did not offer its races")
    events = Events("object:state-changed:focused", "object:property-change:accessible-description")
    faults += [f"main window: {fault}" for fault in closed_list_faults(main_window)]
    faults += [f"main window: {fault}" for fault in menu_by_key_faults(main_window, events)]
    # Each window says what kind it is, while it is open: a window ("frame") or a dialog, never a mere area.
    roles_seen = {}

    def note_role(what, window):
        expected = "dialog" if what.endswith("dialog") else "frame"
        if window.getRoleName() != expected:
            roles_seen[what] = f"{what}: its role is {window.getRoleName()}, not {expected}"

    note_role("main window", main_window)
    shown = [("main window", main_window)]
    press(main_window, "Formulas")
    formulas = wait_for(lambda: window_named(app, "Morvandel Item Calculator - Calculation Formulas"),
                        "the formulas window")
    note_role("formulas window", formulas)
    faults += [f"formulas window: {fault}" for fault in amber_field_faults(formulas, events)]
    shown.append(("formulas window", formulas))
    for button, title, what in (("Save Formulas", "Save", "save dialog"), ("Load Formulas", "Load Formula", "load dialog")):
        press(formulas, button)
        dialog = wait_for(lambda: window_named(app, title), f"the {what}")
        note_role(what, dialog)
        shown.append((what, dialog))
        faults_of, names = walk(dialog)
        faults += [f"{what}: {fault}" for fault in faults_of]
        print(f"{what} ({dialog.name}): " + ", ".join(names))
    for what, window in shown:
        if what in roles_seen:
            faults.append(roles_seen[what])
    if find(main_window, pyatspi.ROLE_LABEL, "Item Rating") is None:
        faults.append("main window: no label \"Item Rating\"")
    # Ctrl+Shift+L from the main window opens the character window.
    subprocess.run(["xdotool", "search", "--name", "^" + main_window.name + "$", "windowfocus", "--sync"], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "ctrl+shift+l"], check=True)
    character = wait_for(lambda: window_named(app, "Whole Character: "), "the character window")
    shown.append(("character window", character))
    totals = wait_for(lambda: find(character, pyatspi.ROLE_LABEL, "Totals"), "the character's totals")
    end = time.time() + 15
    while not totals.description.startswith("Worn: ") and time.time() < end:
        time.sleep(0.2)
    if not totals.description.startswith("Worn: "):
        faults.append(f"character window: the totals tell \"{totals.description}\", not the worn sum")
    # Ctrl+Shift+D from the main window opens the comparison window, for the class chosen there.
    subprocess.run(["xdotool", "search", "--name", "^" + main_window.name + "$", "windowfocus", "--sync"], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "ctrl+shift+d"], check=True)
    comparison = wait_for(lambda: window_named(app, "Compare Formula Sets: "), "the comparison window")
    # The ranking runs off the window's thread: the rows and the summary come once it is done.
    end = time.time() + 15
    while (told := comparison_faults(comparison)) and time.time() < end:
        time.sleep(0.2)
    faults += [f"comparison window: {fault}" for fault in told]
    shown.append(("comparison window", comparison))
    for what, window in shown[:2] + shown[-2:]:
        faults_of, names = walk(window)
        faults += [f"{what}: {fault}" for fault in faults_of]
        print(f"{what}: " + ", ".join(names))
    for fault in faults:
        print(f"FAIL: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
