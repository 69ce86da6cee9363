// The three detail dialog families (DetailRules.h has their rules):
//   TdlgUsers   a user of the active or idle list: the latest session's
//               sites and the chart of the user's hits per hour;
//   TdlgAlerts  an alert of a group: its hits, its session's sites, or the
//               user's sessions for an alert on the user's totals;
//   TdlgIssues  an input issue with its explanation and remedies.
//
// Thread safety: main thread only.
#pragma once

#include "monitor/VexaIssues.h"
#include "ui/dialogs/DetailDialog.h"
#include "ui/dialogs/DetailRules.h"
#include "ui/summary/DetailLists.h"

class TUser;

// A family's dialog over its rules (DetailRules.h): the index, Next and
// Previous are the rules'.
template <class TRules>
class TdlgFamily : public TdlgDetails {
 public:
  TdlgFamily(const TDetailContext& context, const std::string& name) : TdlgDetails(context, name) {
    m_rules.Position.Name = name;
  }

 protected:
  void SetIndex(int index) override { m_rules.Choose(index); }
  void Next() override { m_rules.Next(App().Engine()); }
  void Previous() override { m_rules.Previous(App().Engine()); }

  TRules m_rules;
};

class TdlgUsers : public TdlgFamily<TUsersDetail> {
  Q_OBJECT

 public:
  TdlgUsers(const TDetailContext& context, const std::string& name);

  THourChart* Chart() const { return m_chart; }
  TSiteList& Sites() { return m_sites; }

 protected:
  bool Populate() override;
  void Email() override;
  TAdvRef<TAdvChart> ExportChart() override;
  std::string ExportHeader() const override { return m_header; }

 private:
  TUser* CurrentUser();

  TSiteList m_sites;
  THourChart* m_chart = nullptr;
  std::string m_header;
  std::string m_userName;
};

class TdlgAlerts : public TdlgFamily<TAlertsDetail> {
  Q_OBJECT

 public:
  TdlgAlerts(const TDetailContext& context, const std::string& name);

  TAlert* Alert() const { return m_alert.Get(); }

 protected:
  bool Populate() override;
  void Email() override;
  void Dismiss() override;
  std::string ExportHeader() const override { return m_header; }

 private:
  TAdvRef<TAlert> m_alert;
  THitList m_hits;
  TSiteList m_sites;
  TSessionList m_sessions;
  std::string m_header;
};

class TdlgIssues : public TdlgFamily<TIssuesDetail> {
  Q_OBJECT

 public:
  TdlgIssues(const TDetailContext& context, const std::string& name);

  THTMLLabel* Description() const { return m_description; }
  QLabel* DataLine() const { return m_data; }
  // What a click on a link of the description does.
  void FollowLink(const std::string& link);

 protected:
  bool Populate() override;
  void Email() override;
  void Dismiss() override;
  void Resume() override;
  void AddInput() override;

 private:
  TVexaIssue* Current();

  TAdvRef<TVexaIssue> m_issue;
  THTMLLabel* m_description = nullptr;
  QLabel* m_data = nullptr;
};
