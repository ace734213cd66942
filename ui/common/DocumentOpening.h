// The desktop's document opener as the pages reach it: the application shell
// sets it once at start-up (its platform's opener) and clears it at shutdown.
// Addresses leave the program only through it, never through JUCE's URL
// launcher. Message thread.
//
// Stand-in: only the diagnostics wizard's support link uses it so far.
#pragma once

class DocumentOpener;

// Null before start-up set it and after shutdown.
DocumentOpener* documentOpener();
void setDocumentOpener(DocumentOpener* opener);
