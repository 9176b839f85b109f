/*
 * Scans the table in order on every lookup, so the first of duplicate names wins.
 */
#include "resources.h"

#include "resources_table.h"

namespace {

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    // Only ASCII letters fold, whatever the locale.
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

const TProgramResource* FindProgramResource(std::string_view Name) {
  for (std::size_t i = 0; i < ProgramResourceCount; ++i) {
    // Points into the table itself, so the caller must not free it.
    if (SameName(ProgramResourceTable[i].Name, Name)) return &ProgramResourceTable[i].Resource;
  }
  return nullptr;
}
