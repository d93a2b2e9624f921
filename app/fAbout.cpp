// The about window: its form and texts.
#include "app/fAbout.h"

#include <QPushButton>
#include <QTextCursor>

#include "app/AppResources.h"
#include "common/Crc32.h"
#include "common/FileVersion.h"
#include "ui_fAbout.h"

TfrmAboutTandeo::TfrmAboutTandeo(QWidget *parent, const QString &programFile)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TfrmAboutTandeo>())
{
    InitAppResources();
    m_ui->setupUi(this);

    const auto value = [&programFile](const char *key) {
        return FileVersionValue(programFile, QString::fromLatin1(key));
    };
    m_ui->lblCompanyName->setText(QStringLiteral("Developed by the ") + value("CompanyName"));
    m_ui->lblFileDescription->setText(QStringLiteral("Compiled ") + value("FileDescription"));
    m_ui->lblFileVersion->setText(value("FileVersion"));
    m_ui->lblInternalName->setText(value("InternalName"));
    m_ui->lblLegalCopyright->setPlainText(value("LegalCopyright"));
    m_ui->lblLegalCopyright->moveCursor(QTextCursor::Start);
    m_ui->lblOriginalFileName->setText(value("OriginalFilename"));
    m_ui->lblProductName->setText(value("ProductName"));
    m_ui->lblComments->setText(value("Comments"));
    // The internal name is mostly the product's or the file's own name: a
    // line that would only repeat one of them is left out.
    const QString internalName = value("InternalName");
    m_ui->lblInternalName->setVisible(!internalName.isEmpty() &&
                                      internalName.compare(value("ProductName"), Qt::CaseInsensitive) != 0 &&
                                      internalName.compare(value("OriginalFilename"), Qt::CaseInsensitive) != 0);
    m_ui->lblCRC->setText(QStringLiteral("CRC: ") +
                          QString::number(FileCrc32(programFile), 16).toUpper().rightJustified(8, '0'));

    connect(m_ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAboutTandeo::~TfrmAboutTandeo() = default;
