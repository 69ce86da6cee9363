// The application as the alias docks see it: the status tests' world (a
// fake application with a real, unopened engine, scripted prompts, a pinned
// clock, users made as the engine makes them) plus aliases in its tables.
#pragma once

#include <initializer_list>
#include <string>

#include "classify/Aliases.h"
#include "ui/config/AliasKinds.h"
#include "ui/status/tests/StatusWorld.h"

struct TAliasWorld : TStatusWorld {
  TAlias* AddAlias(TAliasKind kind, const std::string& name,
                   std::initializer_list<std::string> patterns) {
    TAliases& table = AliasTable(Engine(), kind);
    TAlias* alias = table.FindOrAddAlias(name);
    for (const std::string& pattern : patterns) alias->Add(pattern);
    table.Reindex();
    if (FeedsHostIndex(kind)) Engine().Hosts().Reindex();
    return alias;
  }
};
