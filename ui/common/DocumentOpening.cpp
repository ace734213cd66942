/*
 * Holds one process-wide pointer that it never deletes, null until set.
 */
#include "ui/common/DocumentOpening.h"

namespace {
DocumentOpener* current = nullptr;
} // namespace

DocumentOpener* documentOpener()
{
    return current;
}

void setDocumentOpener(DocumentOpener* opener)
{
    current = opener;
}
