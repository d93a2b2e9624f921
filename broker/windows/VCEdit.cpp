// TVCEdit: the verify code change run over a broker.
#include "broker/EBrokerError.h"
#include "broker/SignonSequence.h"
#include "broker/Trpcb.h"
#include "broker/windows/fVCEdit.h"

TVCEdit::TVCEdit(QObject *owner) : QObject(owner) {}

bool TVCEdit::ChangeVCKnowOldVC(const QString &currentCode)
{
    return run(currentCode);
}

bool TVCEdit::ChangeVCUnknownOldVC()
{
    return run(QString());
}

// Shared by both entry points; an empty currentCode means the old code is not known. A failed call
// outweighs the dialog's own result: the form holds the exception, and it is rethrown here only
// after the modal loop has ended.
bool TVCEdit::run(const QString &currentCode)
{
    if (Relvane == nullptr)
        return false;
    TfrmVCEdit form(CallThroughBroker(*Relvane), currentCode);
    const bool changed = form.exec() == QDialog::Accepted;
    if (const std::exception_ptr failure = form.callFailure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            Relvane->LastErrorText = error.what();
            // A handler in OnCallFailure takes over the report. Without one the exception reaches
            // the caller only under semRaise; otherwise false and LastErrorText tell of it.
            if (Relvane->OnCallFailure)
                Relvane->OnCallFailure(*Relvane);
            else if (Relvane->ShowErrorMsgs == semRaise)
                throw;
        }
        return false;
    }
    return changed;
}
