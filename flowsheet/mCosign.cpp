// The rules of the cosigner and ordering-provider choice that need no window.
#include "flowsheet/mCosign.h"

#include "common/WQFn.h"

namespace {

// Each message built below carries this one style value.
constexpr int Warning = 48;

} // namespace

bool OrderNeedsProvider(bool holdsWQES, bool holdsWQELSE, bool holdsPROVIDER)
{
    // This key settles the answer before the other two are looked at. Holding "PROVIDER" without
    // "WQELSE" therefore still calls for a provider.
    if (holdsWQES)
        return false;
    if (!holdsWQELSE)
        return true;
    return !holdsPROVIDER;
}

QString CosignStartFrom(const QString &editText)
{
    // Three characters are the least that leave something after two are cut: "abc" gives "A" and
    // "abcde" gives "ABC", while "ab" gives an empty text.
    if (editText.size() < 3)
        return {};
    return editText.left(editText.size() - 2).toUpper();
}

TClinicianLine ReadClinicianLine(const QString &line)
{
    // Pieces count from 1, so "12^Name^Note" gives "12", "Name" and "Note".
    return {Piece(line, u'^', 1), Piece(line, u'^', 2), Piece(line, u'^', 3)};
}

bool IsChosenIEN(const QString &ien)
{
    // The identifier is compared as text and is not converted to a number.
    return !ien.isEmpty() && ien != u"0" && ien != u"-1";
}

TCosignTexts CosignTexts(int mode)
{
    switch (mode) {
    case ProviderModeNote:
        return {QStringLiteral("Choose a Co-signer:"),
                QStringLiteral("You must choose a co-signer before signing this document."),
                QStringLiteral("&Cancel Note")};
    case ProviderModeOrder:
        return {QStringLiteral("Choose a Provider for the Order(s)."),
                QStringLiteral("You must choose a Provider before placing order(s)."), QStringLiteral("&Cancel Order")};
    default:
        return {};
    }
}

std::optional<TMessage> NothingChosenMessage(int mode)
{
    // An unknown mode has no message, so the caller must test the result before showing it;
    // CosignTexts answers the same case with empty texts.
    switch (mode) {
    case ProviderModeNote:
        return TMessage{QStringLiteral("No cosigner is selected."), QStringLiteral("Select Cosigner"), Warning};
    case ProviderModeOrder:
        return TMessage{QStringLiteral("No Pharmacist selected."), QStringLiteral("Need Pharmacist"), Warning};
    default:
        return std::nullopt;
    }
}

std::optional<TMessage> UnrecognizedChoiceMessage(int mode)
{
    switch (mode) {
    case ProviderModeNote:
        return TMessage{QStringLiteral("Unrecognized selection.\r\nPlease click on the provider who will cosign "
                                       "your note."),
                        QStringLiteral("Select Cosigner"), Warning};
    case ProviderModeOrder:
        return TMessage{QStringLiteral("Unrecognized selection.\r\nPlease click on the pharmacist who will sign the "
                                       "lab order."),
                        QStringLiteral("Select Pharmacist"), Warning};
    default:
        return std::nullopt;
    }
}

TMessage CosignerUpdateFailedMessage()
{
    return {QStringLiteral("Unrecognized co-signer.\r\nPlease check in Korvane for the status of this note."),
            QStringLiteral("Problem Identifying Cosigner"), Warning};
}

bool CosignerUpdated(const QString &firstLine)
{
    bool ok = false;
    // An empty or non-numeric piece leaves ok false and counts as failure, as do "0" and "-1";
    // "25^" followed by other text is a success.
    const long long n = Piece(firstLine, u'^', 1).trimmed().toLongLong(&ok);
    return ok && n > 0;
}

std::optional<TMessage> DeletionRefusedMessage(const QString &firstLine)
{
    // Here a 1 means refusal, the reverse of CosignerUpdated, where it means success. Anything
    // else, an empty answer included, gives no message, so the two answers must not be read by the
    // same test.
    if (Piece(firstLine, u'^', 1).trimmed() != u"1")
        return std::nullopt;
    return TMessage{QStringLiteral("Unable to delete note: ") + Piece(firstLine, u'^', 2),
                    QStringLiteral("Deletion not Permitted"), Warning};
}
