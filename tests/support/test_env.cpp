#include "support/test_env.h"

namespace TestEnv {
void installGlobalHooks() {}
}
