// TfrmSummary: the summary window. It drills down through the activity the
// engine has gathered: all users, then one user's sessions, then one
// session's sites (SummaryPages.h has the rules), with the header line, Up
// and Down, the bar chart toggle of the users page, e-mail and export of
// the shown page, and the row menus of its lists (TDetailView).
//
// Created on first use and destroyed when closed; the desktop windows
// refresh it with every display refresh while it is open. Its geometry is
// stored under "Summary" and each page's columns under "Summary.Users",
// "Summary.Sessions" and "Summary.Sites".
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/ProductInfo.h"
#include "ui/dialogs/ViewMail.h"
#include "ui/summary/SummaryPages.h"

class QAbstractButton;
class QCheckBox;
class TDetailView;
class THTMLLabel;
class TPrompts;
class TVexaCommands;
class TZuzImageList;

class TfrmSummary : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = VEXA_PRODUCT_TITLE " Summary";
  static constexpr const char* kPositionName = "Summary";

  TfrmSummary(TVexaCommands& application, TPrompts& prompts, TAddressPrompt addressPrompt,
              QWidget* parent = nullptr);
  ~TfrmSummary() override;

  // Restores from minimised, shows, raises and refreshes; with a name, the
  // users page selects the user of that name when it lists one.
  void Open(const std::string& userName = {});
  // Rebuilds the shown page from the engine.
  void RefreshSummary();
  // Stores the geometry and the columns of the shown page.
  void StoreLayout();

  // --- Commands (the buttons and links run these)
  void GoDown();
  void GoUp();
  void OpenLink(const std::string& link);
  bool EmailPage();
  // Asks for a file and exports the shown page to it.
  void ExportPage();
  void SetBars(bool on);

  // --- What tests and the screenshots look at.
  TSummaryPages& Pages() { return m_pages; }
  TDetailView* View() const { return m_view; }
  THTMLLabel* Header() const { return m_header; }
  QAbstractButton* UpButton() const { return m_up; }
  QAbstractButton* DownButton() const { return m_down; }
  QAbstractButton* EmailButton() const { return m_email; }
  QCheckBox* BarsBox() const { return m_bars; }
  // Set when the report folder of e-mails is not the runtime folder (tests).
  TViewMailer& Mailer() { return m_mailer; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ShowPage();
  std::string LayoutName(TSummaryPages::TPage page) const;
  void RunGuarded(const std::function<void()>& command);

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TViewMailer m_mailer;
  TSummaryPages m_pages;
  TSummaryPages::TPage m_shownPage = TSummaryPages::TPage::Users;
  bool m_pageShown = false;  // the view holds a page's columns
  std::unique_ptr<TZuzImageList> m_images;

  THTMLLabel* m_header = nullptr;
  QAbstractButton* m_up = nullptr;
  QAbstractButton* m_down = nullptr;
  QAbstractButton* m_email = nullptr;
  QAbstractButton* m_export = nullptr;
  QAbstractButton* m_options = nullptr;
  QCheckBox* m_bars = nullptr;
  TDetailView* m_view = nullptr;
};
