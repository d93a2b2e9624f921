#pragma once
// The clinicians who may cosign notes or sign orders for others, beyond the
// demo accounts: people who never sign on to this server.
#include "sim/SimDb.h"

namespace sim {

void AddCosignerDemo(Db &db);

} // namespace sim
