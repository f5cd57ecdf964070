#include "widgets/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mv::access {

namespace {

// The widget property that says which of the interfaces below tells about a widget.
constexpr char KindProperty[] = "mvAccessibleKind";
constexpr char RoleProperty[] = "mvAccessibleRole";

enum class Kind { OutOfSight = 1, Group, NamedBox, NamedValue, Window, Dialog };

// AT-SPI carries no text value: a screen reader hears the value of a named control as its description,
// where it has none of its own.
QString withValueAsDescription(const QString& text, QAccessible::Text kind, const QString& value)
{
    return kind == QAccessible::Description && text.isEmpty() ? value : text;
}

// Out of sight: neither showing nor focusable, without actions; still named and of its own role, so that
// tools that look for the control by what it is still find it.
class OutOfSight : public QAccessibleWidget {
public:
    OutOfSight(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        state.disabled = !widget()->isEnabled();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind != QAccessible::Name || !text.isEmpty())
            return text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget()))
            return button->text().remove(u'&');
        if (const auto* label = qobject_cast<const QLabel*>(widget()))
            return label->text();
        return text;
    }

    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}
};

// A drop-down list without typing: named by its accessible name, its chosen entry its value, its list
// the one child, opened by its actions.
class NamedBox : public QAccessibleWidget {
public:
    explicit NamedBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->currentText();
        return withValueAsDescription(QAccessibleWidget::text(kind), kind, box()->currentText());
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    // Opening the list, and taking the focus as every other control can.
    QStringList actionNames() const override
    {
        if (!box()->isEnabled())
            return {};
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (!box()->isEnabled())
            return;
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A label named by what it shows, its text the value.
class NamedValue : public QAccessibleWidget {
public:
    explicit NamedValue(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        const QString value = static_cast<const QLabel*>(widget())->text();
        if (kind == QAccessible::Value)
            return value;
        return withValueAsDescription(QAccessibleWidget::text(kind), kind, value);
    }
};

// Clears a list's current and selected entries once the list is out of sight. Later, not at once: a
// drop-down list hides before it hands its current entry to the box as the one chosen.
class EntryForgetter : public QObject {
public:
    explicit EntryForgetter(QAbstractItemView* list) : QObject(list), m_list(list) { list->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list && event->type() == QEvent::Hide)
            forgetSoon();
        return QObject::eventFilter(watched, event);
    }

    void forgetSoon()
    {
        QTimer::singleShot(0, this, [this] {
            if (!m_list->isVisible() && m_list->selectionModel())
                m_list->selectionModel()->clear();
        });
    }

private:
    QAbstractItemView* m_list;
};

QAccessibleInterface* chosenInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    switch (Kind(widget->property(KindProperty).toInt())) {
    case Kind::OutOfSight:
        return new OutOfSight(widget, QAccessible::Role(widget->property(RoleProperty).toInt()));
    case Kind::Group: return new QAccessibleWidget(widget, QAccessible::Grouping);
    case Kind::NamedBox:
        if (auto* box = qobject_cast<QComboBox*>(widget))
            return new NamedBox(box);
        return nullptr;
    case Kind::NamedValue:
        if (auto* label = qobject_cast<QLabel*>(widget))
            return new NamedValue(label);
        return nullptr;
    case Kind::Window: return new QAccessibleWidget(widget, QAccessible::Window);
    case Kind::Dialog: return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    return nullptr;
}

// Gives the widget the interface of its kind from now on, in place of one made for it before.
void choose(QWidget* widget, Kind kind)
{
    static const bool installed = [] {
        QAccessible::installFactory(chosenInterface);
        return true;
    }();
    Q_UNUSED(installed);
    if (QAccessibleInterface* earlier = QAccessible::queryAccessibleInterface(widget)) {
        widget->setProperty(RoleProperty, int(earlier->role()));
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
    }
    widget->setProperty(KindProperty, int(kind));
}

} // namespace

void keepOutOfSight(QWidget* control)
{
    choose(control, Kind::OutOfSight);
}

void hideForGood(QWidget* control)
{
    control->hide();
    keepOutOfSight(control);
}

void nameGroup(QWidget* container, const QString& name)
{
    container->setAccessibleName(name);
    choose(container, Kind::Group);
}

void forgetEntryWhenHidden(QAbstractItemView* list)
{
    new EntryForgetter(list);
}

void keepName(QComboBox* box, const QString& name)
{
    box->setAccessibleName(name);
    choose(box, Kind::NamedBox);
    // Some Qt versions mark the box's new entry in its closed list too.
    auto* forgetter = new EntryForgetter(box->view());
    QObject::connect(box, &QComboBox::currentIndexChanged, forgetter, &EntryForgetter::forgetSoon);
}

void nameValue(QLabel* label, const QString& name)
{
    label->setAccessibleName(name);
    choose(label, Kind::NamedValue);
}

void markWindow(QWidget* window)
{
    choose(window, Kind::Window);
}

void markDialog(QWidget* dialog)
{
    choose(dialog, Kind::Dialog);
}

} // namespace mv::access
