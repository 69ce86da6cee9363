// The commands of an alias dock on its table: adding unassigned texts to an
// alias or as new aliases, deleting aliases, clearing the table, and the
// user-alias assignment that the resolver and the quick alias share.
//
// Every edit reaches the running engine before the command returns: the
// table's index and, for user and site names, the combined host index are
// rebuilt (the engine's per-hit look-ups follow a rebuilt index), and the
// views are refreshed. A text that cannot be a pattern (a wildcard text that
// is no valid mask) is refused with the mask error, which the user is told;
// the other texts of the same command are taken.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/AdvObjects.h"
#include "ui/config/AliasKinds.h"

class TAlias;
class TAliases;
class TMonitor;
class TPrompts;
class TVexaCommands;

class TAliasCommands {
 public:
  TAliasCommands(TVexaCommands& application, TPrompts& prompts, TAliasKind kind);

  TAliasKind Kind() const { return m_kind; }
  TAliases& Table() const;
  TVexaCommands& Application() const { return m_app; }
  TPrompts& Prompts() const { return m_prompts; }

  // "Add to selected group": every text becomes a pattern of the alias at
  // `index`. Whether the table changed.
  bool AddToAlias(const std::vector<std::string>& texts, int index);
  // The alias "Add as new group" opens the editor on: named by the table's
  // suggestion for the first text, holding every text as a pattern. Texts
  // that cannot be patterns are left out and named to the user. Null
  // without texts.
  TAdvRef<TAlias> NewGroupProposal(const std::vector<std::string>& texts);
  // Adds an alias the editor confirmed. When the table has an alias of that
  // name already, the new alias's patterns join it rather than being lost.
  // Returns the alias's index.
  int AddNewAlias(TAlias& alias);
  // "Add multiple new groups": each text becomes a pattern of the alias its
  // own suggestion names, made when missing. Whether the table changed.
  bool AddMultipleNewGroups(const std::vector<std::string>& texts);
  // Asks once ("Are you sure you want to delete '%s'?" for one alias, "Are
  // you sure you want to delete the selected rows?" for several) and on Yes
  // deletes the aliases at these table indexes. Whether it deleted.
  bool DeleteAliases(std::vector<int> indexes);
  // Asks "Are you sure you want to clear all <view name>?"; on Yes empties
  // the table. Whether it did. An empty table asks nothing.
  bool ClearAll();

  // After an edit: the table's index and (user and site names) the host
  // index are rebuilt and the views refreshed.
  void Changed();

  // The text shown for a refused pattern.
  static std::string RefusedText(std::string_view pattern, const std::exception& error);

 private:
  // Adds the texts to the alias; refusals are collected in `refused`.
  bool AddPatterns(TAlias& alias, const std::vector<std::string>& texts,
                   std::vector<std::string>& refused);
  void TellRefused(const std::vector<std::string>& refused);

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TAliasKind m_kind;
};

// The user alias of a raw user text, as the quick alias and the resolver
// give it: AssignUserAlias on the user-name table, the user of that name in
// the current activity renamed (merged into a user already so named, its
// alerts following it), and the host index rebuilt unless `reindex` is false
// (a batch rebuilds once at its end).
void ApplyUserAlias(TMonitor& engine, std::string_view name, std::string_view raw,
                    bool reindex = true);

// The title of the alias docks' questions and messages.
inline constexpr const char* kAliasTitle = "Vexa";
