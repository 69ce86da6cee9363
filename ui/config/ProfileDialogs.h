// The two profile editors: TdlgProfile (one profile's name, description and
// include and exclude keywords; the Profiles view's Add and Edit) and
// TdlgQuickProfile (file one keyword under a profile, creating the profile
// when needed; the summary window's "Add to Profile..."). Their rules are
// TProfileEdit and TQuickProfile (ProfileRules.h); these classes bind them.
//
// Both are modal, created for one use. Escape cancels, Enter confirms.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>
#include "ui/config/DialogParent.h"

#include "ui/config/ProfileRules.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class THTMLLabel;
class TfmeEdit;
class TPrompts;
class TProfile;
class TProfiles;

class TdlgProfile : public TdlgParent {
  Q_OBJECT

 public:
  // `profiles` is the table the name must be unique in.
  TdlgProfile(TProfiles& profiles, TPrompts& prompts, QWidget* parent = nullptr);

  // Shows the profile's fields; true after OK wrote them back.
  bool Execute(TProfile& profile);
  // The profile OK writes to, its fields loaded (Execute does it first).
  void SetProfile(TProfile& profile);
  // Fills the fields from a profile without showing (Execute does it too).
  void Load(const TProfile& profile);
  // The fields as typed.
  TProfileEdit Fields() const;

  QLineEdit* NameEdit() const { return m_name; }
  QPlainTextEdit* DescriptionEdit() const { return m_description; }
  TfmeEdit* Includes() const { return m_includes; }
  TfmeEdit* Excludes() const { return m_excludes; }

  void accept() override;

 private:
  using TdlgParent::Execute;

  TProfiles& m_profiles;
  TPrompts& m_prompts;
  TProfile* m_profile = nullptr;
  QLineEdit* m_name = nullptr;
  QPlainTextEdit* m_description = nullptr;
  QTabWidget* m_pages = nullptr;
  TfmeEdit* m_includes = nullptr;
  TfmeEdit* m_excludes = nullptr;
};

class TdlgQuickProfile : public TdlgParent {
  Q_OBJECT

 public:
  TdlgQuickProfile(TProfiles& profiles, TPrompts& prompts, const std::vector<std::string>& keywords,
                   QWidget* parent = nullptr);

  QComboBox* KeywordBox() const { return m_keyword; }
  QComboBox* ProfileBox() const { return m_profile; }
  QRadioButton* IncludeButton() const { return m_include; }
  QRadioButton* ExcludeButton() const { return m_exclude; }
  THTMLLabel* DescriptionLabel() const { return m_description; }

  void accept() override;

 private:
  void Describe();

  TQuickProfile m_rules;
  TPrompts& m_prompts;
  QComboBox* m_keyword = nullptr;
  QRadioButton* m_include = nullptr;
  QRadioButton* m_exclude = nullptr;
  QComboBox* m_profile = nullptr;
  THTMLLabel* m_description = nullptr;
};
