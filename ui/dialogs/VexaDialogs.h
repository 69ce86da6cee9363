// TVexaDialogs: the owner of the detail dialogs. The status window, the
// notification icon and the desktop windows ask it to show the users of a
// list, the alerts of a group or the input issues at an entry; it keeps one
// dialog per family and name (DetailManager.h has the bookkeeping), makes
// the dialogs, refreshes the visible ones after every display refresh and
// destroys them all at shutdown.
//
// Also the Qt form of the "Email to:" prompt the views send through.
//
// Thread safety: main thread only.
#pragma once

#include "ui/dialogs/DetailManager.h"
#include "ui/dialogs/ViewMail.h"

class QWidget;
class TPrompts;
class TVexaCommands;
class TdlgDetails;

class TVexaDialogs {
 public:
  TVexaDialogs(TVexaCommands& application, TPrompts& prompts, TAddressPrompt addressPrompt);
  ~TVexaDialogs();
  TVexaDialogs(const TVexaDialogs&) = delete;
  TVexaDialogs& operator=(const TVexaDialogs&) = delete;

  // The dialog of the family and name, made when missing, shown at `index`
  // (-1: the first entry). Null when it closed at once (nothing to show).
  TdlgDetails* ShowDetail(TDetailKind kind, const std::string& name, int index);
  void RefreshAll() { m_manager.RefreshAll(); }
  void CloseAll() { m_manager.CloseAll(); }
  // Whether a users dialog is open (the engine then builds the user lists).
  bool ShowsUsers() const { return !m_manager.Dialogs(TDetailKind::Users).empty(); }

  TDetailManager& Manager() { return m_manager; }
  TdlgDetails* Find(TDetailKind kind, const std::string& name) const;

 private:
  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TAddressPrompt m_addressPrompt;
  TDetailManager m_manager;
};

// The "Email to:" prompt as an editable list box; `parent` may be null.
TAddressPrompt QtAddressPrompt(QWidget* parent = nullptr);
