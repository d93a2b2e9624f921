// Progress notes of the main window: building, editing, signing, and the consults offered after an intake note.
#include "flowsheet/fAnticoagulator.h"

void TfrmZavuruzoredaz::SignPendingNote()
{
    // No progress note can be pending until notes are written here.
}

void TfrmZavuruzoredaz::OfferPendingConsults() {}
