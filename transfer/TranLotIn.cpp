// Lot table rebuild: LOTIN from the receipt rows of INVCARD.
#include "transfer/Tran.h"

void TTRANFRM::BuildLotIn() {}
