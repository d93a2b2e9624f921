// Stand-alone builds of the Exit and Utilities tab pages from their forms.
#include "flowsheet/fPageForms.h"

#include <QWidget>

#include "ui_ExitPage.h"
#include "ui_UtilitiesPage.h"

QWidget *CreateExitPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    Ui::ExitPage form; // holds plain pointers to the page's children only
    form.setupUi(page);
    return page;
}

QWidget *CreateUtilitiesPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    Ui::UtilitiesPage form;
    form.setupUi(page);
    return page;
}
