// The rows of the status window: what it lists and with which image.
//
// A refresh builds a new TVexaList from the engine's input issues, its
// alert groups and its two user reports, in that order, and replaces the
// list shown; when nothing they hold changed (TStatusRowsStamp) it only
// moves the flash phase of the unread rows, and when only part of it did,
// the sections that did not are taken over from the list replaced. A
// group's header carries whether it is expanded; the builder reads that
// state from the list it replaces, so a collapse survives the rebuild. The
// image index of a row doubles as its kind for the commands (see the
// k*Image constants), and each row also carries its kind and, for an alert
// row, the alert itself, so that a command never has to guess a row's
// meaning from its position or its text.
//
// Row texts are mark-up for the list view: every name is escaped, header
// names included (a trigger's name can come from a shared or merged file and
// may hold "<" or "&").
//
// No Qt here: the rules are tested without a display.
//
// Thread safety: main thread only, like the engine lists it reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "activity/Users.h"
#include "alerts/Alerts.h"
#include "core/AdvObjects.h"

class TAlert;
class TEngineSettings;
class TMonitor;
class TSettings;

// The row images; the index ranges are the row kinds.
constexpr int kExpandedImage = 0;      // expanded group header
constexpr int kCollapsedImage = 1;     // collapsed, nothing unread (every collapsed user group)
constexpr int kIssuesUnreadImage = 2;  // collapsed "Input Issues" with unread issues
constexpr int kGroupUnreadImage = 3;   // + highest unread priority: collapsed alert group
constexpr int kIssueImage = 6;         // + flash phase while unread
constexpr int kAlertImage = 10;        // + 4 x priority, + flash phase while unread
constexpr int kUserImage = 22;         // + the user's protocol code
constexpr int kUserImageCount = 22;    // protocol codes 0..21
constexpr int kRowImageCount = 44;

// The fixed header names.
constexpr std::string_view kInputIssuesName = "Input Issues";
constexpr std::string_view kActiveUsersName = "Active Users";
constexpr std::string_view kIdleUsersName = "Idle Users";

enum class TStatusRowKind : uint8_t {
  None,
  IssuesHeader,  // "Input Issues"
  AlertHeader,   // a trigger's name
  UsersHeader,   // "Active Users" or "Idle Users"
  Issue,
  Alert,
  User,
};

struct TVexaListNode {
  std::string Name;      // group name on a header; input, alert user or user name on a child
  uint32_t Address = 0;  // IPv4 of the alert or user, first octet highest; 0 none
  int32_t Image = 0;  // an unread issue or alert: the image of flash phase 0 (see TVexaList::Image)
  bool Expanded = false;  // on a header: its children are listed
  int32_t Level = 0;      // 0 header, 1 child
  int32_t Unread = 0;     // on a collapsed header: unread children; on a child: 1 while unread
  int32_t Total = 0;      // on a header: children
  TStatusRowKind Kind = TStatusRowKind::None;
  // The engine's "No Inputs" issue (its row reads differently in the menu).
  bool NoInputs = false;
  // An alert row's alert (held, so that the object cannot be replaced by
  // another at the same address while the row exists).
  TAdvRef<TAlert> Alert;
  // A user row's user: which user the row was made from, so that a rebuild
  // can take the row over while the user reads the same.
  TAdvRef<TUser> User;

  bool IsHeader() const { return Level == 0; }
  // An unread issue or alert row, whose image follows the flash phase.
  bool Flashes() const {
    return Unread > 0 && (Kind == TStatusRowKind::Issue || Kind == TStatusRowKind::Alert);
  }
};

class TVexaList {
 public:
  int Count() const { return int(m_nodes.size()); }
  bool IsEmpty() const { return m_nodes.empty(); }
  // The row, or null outside the list.
  const TVexaListNode* Node(int index) const {
    return index >= 0 && index < Count() ? &m_nodes[size_t(index)] : nullptr;
  }
  TVexaListNode* Node(int index) {
    return index >= 0 && index < Count() ? &m_nodes[size_t(index)] : nullptr;
  }
  void Add(TVexaListNode node);
  void Reserve(int count) { m_nodes.reserve(size_t(std::max(count, 0))); }
  void Clear() {
    m_nodes.clear();
    m_flashing.clear();
    m_headers.clear();
  }
  // Unread issue and alert rows, whose image follows the flash phase.
  const std::vector<int>& Flashing() const { return m_flashing; }
  // The flash phase 0..3 the rows show. A row stores the image of phase 0
  // and the list adds its phase: moving the phase of tens of thousands of
  // unread alerts costs nothing.
  int Phase() const { return m_phase; }
  void SetPhase(int phase) { m_phase = phase; }
  // The image the row shows; -1 outside the list.
  int Image(int index) const {
    const TVexaListNode* node = Node(index);
    return node ? node->Image + (node->Flashes() ? m_phase : 0) : -1;
  }

  // The first row whose Name equals `name` exactly; -1 when none.
  int IndexOfName(std::string_view name) const;
  // The header of a kind and name; -1 when none. (A trigger may be called
  // "Input Issues": the kind tells the two headers apart.)
  int IndexOfHeader(TStatusRowKind kind, std::string_view name) const;
  // The header a row belongs to (a header is its own); -1 outside the list.
  int ParentIndex(int index) const;
  const TVexaListNode* Parent(int index) const { return Node(ParentIndex(index)); }
  // The row's place among its header's children (0 first); -1 for a header.
  int ChildPosition(int index) const;

 private:
  std::vector<TVexaListNode> m_nodes;
  std::vector<int> m_flashing;
  std::vector<int> m_headers;  // in order; a busy day's rows are nearly all children
  int m_phase = 0;
};

// Builds the rows from the engine's lists (issues, alert groups, active and
// idle users), reading each header's expanded state from `current`.
// `phase` is the flash phase 0..3, added to unread rows' images when the
// "Flash" setting is on.
TVexaList BuildStatusRows(const TVexaList& current, const TMonitor& engine,
                          const TSettings& settings, int phase);

// Gives the unread rows the image of flash phase `phase` (0..3; the caller
// passes 0 while "Flash" is off); true when an image changed.
bool ApplyFlashPhase(TVexaList& rows, int phase);

// What the rows were built from, as far as it can change without the
// window's own commands: the engine (the generations of its alert groups and
// user reports) and the input issues (few; their cleared marks and titles
// are compared). Rows built from an equal stamp are still right, apart from
// the flash phase.
struct TStatusRowsStamp {
  const TMonitor* Engine = nullptr;
  uint64_t AlertRows = 0;    // TMonitor::AlertRowsGeneration
  uint64_t UserRows = 0;     // TMonitor::UserRowsGeneration
  uint64_t UserContent = 0;  // TMonitor::UserContentGeneration
  struct TIssue {
    const void* Issue = nullptr;
    bool Cleared = false;
    std::string Title;
    bool operator==(const TIssue&) const = default;
  };
  std::vector<TIssue> Issues;
  bool operator==(const TStatusRowsStamp&) const = default;
};
TStatusRowsStamp StatusRowsStamp(const TMonitor& engine);

// As BuildStatusRows, for `current` built at the stamp `built` and the engine
// now at `stamp`: the alert rows are taken over when the groups read the
// same, and each user's row while that user does (only users that turned
// idle moved), instead of being made again from tens of thousands of
// objects. `current` is left with rows emptied; the result is the list
// BuildStatusRows would give.
TVexaList RebuildStatusRows(TVexaList&& current, const TStatusRowsStamp& built,
                            const TStatusRowsStamp& stamp, const TMonitor& engine,
                            const TSettings& settings, int phase);

// The mark-up the list view shows for a row (see the file comment).
std::string StatusRowText(const TVexaListNode& node, bool showAlertIP,
                          const TEngineSettings& formats);
