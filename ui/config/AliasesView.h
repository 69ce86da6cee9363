// The Aliases view of the configuration window: one view with the tabs
// "User names", "Site names", "File types" and "Departments", each an alias
// dock (TdckAliases, base TdckDocument). The window only knows this factory.
//
// Contract with the window (ConfigWindow.cpp):
//   - The window calls CreateAliasesView once, when the view is first
//     shown, and owns the returned dock (a TdckParent whose dock name is
//     "Aliases"); it calls SetResources on it before the first refresh.
//   - The returned dock answers IsDocument() true and passes File > Open
//     and Save (OpenDocument, SaveDocument) to its current tab.
//   - RunCommand("DepartmentWizard") shows the Departments tab and runs its
//     "Import Windows Users" (the Tools menu's "Department Wizard...").
//   - OnShowView and OnBusyChanged, which the window sets on the returned
//     dock, are passed on to the tabs' docks by the view.
//
// Thread safety: main thread only.
#pragma once

class QWidget;
class TdckParent;
class TPrompts;
class TVexaCommands;

TdckParent* CreateAliasesView(QWidget* parent, TVexaCommands& application, TPrompts& prompts);
