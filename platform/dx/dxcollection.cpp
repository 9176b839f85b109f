/*
 * Compares two names byte by byte for the collection's lookup by name.
 */
#include "dxcollection.h"

bool SameNameNoCase(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    unsigned char CA = static_cast<unsigned char>(A[I]), CB = static_cast<unsigned char>(B[I]);
    // Bytes outside a to z must match exactly, whatever the locale.
    if (CA >= 'a' && CA <= 'z') CA = static_cast<unsigned char>(CA - 'a' + 'A');
    if (CB >= 'a' && CB <= 'z') CB = static_cast<unsigned char>(CB - 'a' + 'A');
    if (CA != CB) return false;
  }
  return true;
}
