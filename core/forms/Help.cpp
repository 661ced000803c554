/*
 * Turns a help context into a relative page path and ties F1 on a form to opening that page.
 */
#include "core/forms/Help.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

namespace core {

void ToonHelp(int helpContext) {
    const QString pagina = QStringLiteral("html\\hs%1.htm").arg(helpContext);
    if (shell::OpenDocument(pagina) == shell::OpenResult::NotFound)
        ui::ShowMessage(QStringLiteral("Bestand niet gevonden") + QStringLiteral("\r\r") + pagina);
}

void KoppelHelp(QWidget* form, int helpContext) {
    // The form is the shortcut's parent and the connection's context, so both end with the form.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), form);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, form, [helpContext] { ui::Guard([helpContext] { ToonHelp(helpContext); }); });
}

}  // namespace core
