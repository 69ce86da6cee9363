// TdlgDetails: the frame every detail dialog shares. A title line (mark-up),
// the location "[n of m]", a tool bar (Email, Dismiss, Resume, Add Input,
// Previous, Next; each family shows what it uses) and a details panel the
// family fills. Escape closes it; closing destroys it and tells the manager,
// which forgets it by identity.
//
// Also THourChart, the bar chart of a user's hits per hour that the users
// dialog shows and its HTML export carries as a picture.
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "documents/AdvCharts.h"
#include "documents/AdvPictures.h"
#include "ui/dialogs/DetailManager.h"
#include "ui/dialogs/ViewExport.h"
#include "ui/dialogs/ViewMail.h"

class QAbstractButton;
class QLabel;
class QVBoxLayout;
class TDetailView;
class TDetailList;
class THTMLLabel;
class TPrompts;
class TVexaCommands;
class TZuzImageList;

// What the dialogs get from the manager that made them.
struct TDetailContext {
  TVexaCommands& Application;
  TPrompts& Prompts;
  TAddressPrompt AddressPrompt;
  TDetailManager& Manager;
};

class TdlgDetails : public QWidget, public TDetailWindow {
  Q_OBJECT

 public:
  TdlgDetails(const TDetailContext& context, const std::string& name);
  ~TdlgDetails() override;

  // --- TDetailWindow
  std::string DialogName() const override { return m_name; }
  void ShowDetail(int index) override;
  void RefreshDetail() override;
  bool IsDetailVisible() const override { return isVisible(); }
  void DestroyDetail() override;

  // The buttons (tests and screenshots press them).
  enum class TButton { Email, Dismiss, Resume, AddInput, Previous, Next };
  QAbstractButton* Button(TButton button) const { return m_buttons[int(button)]; }
  THTMLLabel* TitleLabel() const { return m_title; }
  QLabel* Location() const { return m_location; }
  THTMLLabel* Heading() const { return m_heading; }
  // The list shown now, or null.
  TDetailView* View() const { return m_view; }
  // Whether the dialog closed itself (its entries vanished); it is then
  // destroyed at the next turn of the event loop.
  bool ClosedItself() const { return m_closing; }
  // Exports the shown list to a file the user picks.
  void ExportDetail();
  // What mails the views (tests point its report folder elsewhere).
  TViewMailer& Mailer() { return m_mailer; }

 protected:
  // Shows the entry at the family's current index; false when there is
  // none any more (the dialog then closes).
  virtual bool Populate() = 0;
  virtual void SetIndex(int index) = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  virtual void Email() {}
  virtual void Dismiss() {}
  virtual void Resume() {}
  virtual void AddInput() {}
  // The chart the export carries, when the family has one.
  virtual TAdvRef<TAdvChart> ExportChart() { return {}; }
  // The header line of the export.
  virtual std::string ExportHeader() const { return m_name; }

  void SetName(const std::string& name);
  void SetLocation(int index, int count);
  // Shows `list` in the view under the layout name (stored when replaced).
  void ShowList(TDetailList* list, const std::string& layoutName);
  void ShowButtons(std::initializer_list<TButton> buttons);
  QVBoxLayout& Panel() const { return *m_panel; }
  TVexaCommands& App() const { return m_context.Application; }
  TPrompts& Prompts() const { return m_context.Prompts; }
  void RunGuarded(const std::function<void()>& command);

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CloseDetail();
  // Stores the layout and has the manager forget the dialog, once.
  void Finish();
  void StoreLayouts();

  TDetailContext m_context;
  TViewMailer m_mailer;
  std::string m_name;
  std::string m_layoutName;
  bool m_closing = false;
  bool m_forgotten = false;  // the manager no longer holds it
  std::unique_ptr<TZuzImageList> m_images;
  THTMLLabel* m_title = nullptr;
  QLabel* m_location = nullptr;
  THTMLLabel* m_heading = nullptr;
  QAbstractButton* m_buttons[6] = {};
  QVBoxLayout* m_panel = nullptr;
  TDetailView* m_view = nullptr;
};

// A bar chart of hours.
class THourChart : public QWidget {
  Q_OBJECT

 public:
  explicit THourChart(QWidget* parent = nullptr);
  void SetHits(THourlyHits hits, std::string title);
  const THourlyHits& Hits() const { return m_hits; }
  QSize sizeHint() const override { return {560, 150}; }
  // The chart drawn on white at `size`, as a document picture.
  TAdvPicture Picture(QSize size) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Draw(QPainter& painter, QRect area) const;

  THourlyHits m_hits;
  std::string m_title;
};
