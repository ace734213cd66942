// The desktop's document opener as the pages reach it: the application shell
// sets it once at start-up (its platform's opener) and clears it at shutdown;
// tests set a fake. The pages' help and support links open their addresses
// only through it, never through JUCE's URL launcher. Message thread.
#pragma once

class DocumentOpener;

// Null before start-up set it and after shutdown.
DocumentOpener* documentOpener();
void setDocumentOpener(DocumentOpener* opener);
