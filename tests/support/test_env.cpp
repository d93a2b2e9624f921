#include "support/test_env.h"

#include "support/ModalWatch.h"
#include "support/ScriptedMessageBoxes.h"

namespace TestEnv {

void installGlobalHooks()
{
    // A box no test scripted fails that test instead of waiting for a user.
    static UnexpectedMessageBoxes unexpectedBoxes;
    SetMessageBoxPresenter(&unexpectedBoxes);
    // Likewise any other modal window that blocks and that no test scripted.
    ModalWatch::install();
}

} // namespace TestEnv
