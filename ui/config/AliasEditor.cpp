/*
 * Holds one alias's name and its patterns as editable text, checks them before OK, and writes them
 * back. The constructor joins the patterns one per line. Patterns splits that text again, and both
 * Check and Apply work on that list. Check validates each pattern by adding it to a scratch alias,
 * so the real alias stays unchanged until Apply.
 */
#include "ui/config/AliasEditor.h"

#include "classify/Aliases.h"
#include "core/AdvAscii.h"

TAliasEditorModel::TAliasEditorModel(TAliases& table, TAlias& alias)
    : m_table(TAdvRef<TAliases>::Share(&table)), m_alias(TAdvRef<TAlias>::Share(&alias)) {
  Name = alias.Name();
  for (int i = 0; i < alias.Count(); ++i) {
    if (i > 0) PatternsText += '\n';
    PatternsText += alias.GetItem(i);
  }
}

std::vector<std::string> TAliasEditorModel::Patterns() const {
  std::vector<std::string> patterns;
  size_t at = 0;
  // The `<=` also reads the text after the last newline. For "a\nb" the loop gives "a", then "b",
  // and then stops at 4; for empty text the single empty line is skipped.
  while (at <= PatternsText.size()) {
    size_t end = PatternsText.find('\n', at);
    if (end == std::string::npos) end = PatternsText.size();
    std::string line = PatternsText.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!IsBlankText(line)) patterns.push_back(std::move(line));
    at = end + 1;
  }
  return patterns;
}

std::string TAliasEditorModel::Check() const {
  if (IsBlankText(Name)) return "You must set the name of the Alias.";
  // An unchanged name, ignoring ASCII case, skips the lookup; a match counts as a duplicate only
  // if it is a different alias.
  if (!SameTextAscii(Name, m_alias->Name())) {
    const int other = m_table->IndexOfAlias(Name);
    if (other >= 0 && m_table->Alias(other) != m_alias.Get())
      return "An Alias with that name already exists.";
  }
  // Each pattern on a scratch alias: the same checks as the real one.
  auto scratch = AdvNew<TAlias>(Name);
  for (const std::string& pattern : Patterns()) {
    try {
      scratch->Add(pattern);
    } catch (const EAdvanced& error) {
      return "The pattern '" + pattern + "' cannot be used: " + error.BareMessage();
    }
  }
  return {};
}

void TAliasEditorModel::Apply() {
  const std::vector<std::string> patterns = Patterns();
  m_alias->Clear();
  for (const std::string& pattern : patterns) m_alias->Add(pattern);
  // The name is set last, after the patterns have been rebuilt.
  m_alias->SetName(Name);
}
