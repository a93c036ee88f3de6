// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interface of a named action in a menu, and the factory that
// gives it to Qt's accessibility in place of Qt's own menu item.

#include "widgets/action_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace zefo {

namespace {

// Marks an action as named and carries the name; ActionFactory leaves actions without it to Qt.
const char* const kNameProperty = "zefo_accessible_name";

// Presents one action as a childless menu item. It holds no copy of the action's data: name, state
// and position are read from the action and its menu on each request, so later changes show up.
class NamedActionAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit NamedActionAccessible(QAction* action) : action_(action) {}

  // An action that has been destroyed, or that no menu holds any more, makes the interface
  // invalid.
  bool isValid() const override { return action_ != nullptr && Menu() != nullptr; }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    QMenu* menu = Menu();
    return menu != nullptr ? menu->windowHandle() : nullptr;
  }
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text type) const override {
    // Only the name is given; the other kinds of text, such as the description, come back empty.
    if (type != QAccessible::Name || action_ == nullptr) return {};
    return action_->property(kNameProperty).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    QMenu* menu = Menu();
    if (menu == nullptr || action_ == nullptr) return {};
    const QRect area = menu->actionGeometry(action_);
    // actionGeometry is relative to the menu, while accessibility clients expect screen
    // coordinates.
    return {menu->mapToGlobal(area.topLeft()), area.size()};
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    QMenu* menu = Menu();
    if (action_ == nullptr || menu == nullptr) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.disabled = !action_->isEnabled();
    // A visible action in a closed menu still counts as invisible.
    state.invisible = !action_->isVisible() || !menu->isVisible();
    state.focused = menu->activeAction() == action_;
    return state;
  }

  // Qt finds the press action through this cast; without it doAction would not be reached.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // Other action names, and a press on a disabled or destroyed action, are ignored.
    if (name == pressAction() && action_ != nullptr && action_->isEnabled()) action_->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // An action can sit in a tool bar and a menu at once, so its holders are searched for the first
  // QMenu. The search runs on each call because the action may be added to or taken out of a menu
  // at any time.
  QMenu* Menu() const {
    if (action_ == nullptr) return nullptr;
    for (QObject* holder : action_->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(holder)) return menu;
    return nullptr;
  }

  // Becomes null when the action is destroyed, which is what the null checks above rely on.
  QPointer<QAction> action_;
};

QAccessibleInterface* ActionFactory(const QString&, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  // Null tells Qt that this factory does not handle the object, so the lookup goes on to its other
  // handlers.
  if (action == nullptr || !action->property(kNameProperty).isValid()) return nullptr;
  return new NamedActionAccessible(action);
}

}  // namespace

void SetActionAccessibleName(QAction& action, const QString& name) {
  // The static initialiser runs once, so the factory is installed with the first named action and
  // not again for later ones.
  static const bool installed = [] {
    QAccessible::installFactory(&ActionFactory);
    return true;
  }();
  Q_UNUSED(installed);
  action.setProperty(kNameProperty, name);
}

}  // namespace zefo
