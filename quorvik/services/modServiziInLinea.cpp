#include "quorvik/services/modServiziInLinea.h"

#include "quorvik/services/web/OnLineServiceHost.h"
#include "quorvik/services/web/WebBrowserControl.h"
#include "quorvik/services/web/clsServiceControl.h"

#include "database/clsDatabase.h"
#include "datasource/DataSourceDispatch.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "script/ScriptControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace quorvik::web {

namespace {
OnLineServiceHost *&host()
{
    static OnLineServiceHost *given = nullptr;
    return given;
}
} // namespace

void setOnLineServiceHost(OnLineServiceHost *given) { host() = given; }
OnLineServiceHost *onLineServiceHost() { return host(); }

} // namespace quorvik::web

namespace quorvik::modServiziInLinea {

namespace {

constexpr int kInformation = 64;
const QString CR = QStringLiteral("\r");

void tell(const QString &text, int icon) { modLibTools::MsgBox(text, modLibTools::vbOKOnly | icon, QString()); }

// While the page works, the run lets the window's events through for a short
// while instead of asking again at once: a loop that only polled would keep
// a core busy for as long as a page takes. A timer ends each wait, since
// nothing need arrive while a page hangs.
void waitForPage()
{
    QEventLoop wait;
    QTimer::singleShot(25, &wait, &QEventLoop::quit);
    wait.exec();
}

// The script's error as the user reads it, under the heading.
void tellScriptError(const QString &heading, const script::ScriptControl &engine, const com::ComError &raised)
{
    const script::ScriptError &e = engine.error();
    QString text = heading + CR + CR + (e.isSet() ? e.description : raised.description()) + CR;
    if (e.isSet() && e.line > 0) text += CR + QStringLiteral("Linea VB: ") + QString::number(e.line);
    tell(text, modLibTools::vbCritical);
}

// A service script's MsgBox is the program's message box; it asks for no
// typed text (its InputBox is cancelled).
class ServiceScriptUi final : public script::UserInterface {
public:
    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        return modLibTools::MsgBox(prompt, buttons, title);
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

// The rows a run visits: every row, or those of a selection.
class Elements {
public:
    Elements(clsDataSource &ds, const com::Variant &rows) : m_ds(ds), m_rows(rows)
    {
        if (!isSelection()) return;
        const com::DispatchPtr items = m_rows.toObject();
        m_bookmarks = items && items->typeName() == QLatin1String("SelBookmarks");
        m_count = com::getProperty(items, QStringLiteral("count")).toLong();
    }
    bool isSelection() const { return !m_rows.isMissing() && !m_rows.isEmpty(); }
    int32_t count() const { return isSelection() ? m_count : 1; }
    /// The `position`th selected element made the current row.
    void go(int32_t position)
    {
        const com::DispatchPtr items = m_rows.toObject();
        if (m_bookmarks) {
            m_ds.Recordset()->setBookmark(com::callMethod(items, QStringLiteral("Item"), {com::Variant(position)}));
        } else {
            m_ds.MoveToRowOID(com::callMethod(items, QStringLiteral("Item"), {com::Variant(position + 1)}));
        }
    }

private:
    clsDataSource &m_ds;
    com::Variant m_rows;
    bool m_bookmarks = false;
    int32_t m_count = 0;
};

} // namespace

std::shared_ptr<clsDataSource> FindOnLineServices(clsDataSource &ds, const QString &serviceName)
{
    std::shared_ptr<clsDataSource> parent;
    clsDataSource *source = &ds;
    for (;;) {
        QString where = QStringLiteral("NomeTabellaOrigine=") + clsDatabase::FormatStringForQuery(source->Table()->Name());
        if (!serviceName.isEmpty())
            where += QStringLiteral(" AND NomeServizio=") + clsDatabase::FormatStringForQuery(serviceName);
        auto services = source->GetDataSource(QStringLiteral("TabServiziInLinea"), oqoSimple, false, where,
                                              QStringLiteral("NomeServizio"), {}, 0, QStringLiteral("*,NomeServizio"));
        if (!services->DataEmpty()) return services;
        if (!source->Table()->HaveParent()) return nullptr;
        parent = source->GetParent(true, vybDefault);
        source = parent.get();
    }
}

std::shared_ptr<script::ScriptControl> CreateServiceScript(const QString &text)
{
    // A user's script like the others: one that never returns from a page's
    // call is stopped at the users' limit, not left to hang the program.
    auto engine = script::newUserScriptEngine();
    try {
        engine->setUserInterface(std::make_shared<ServiceScriptUi>());
        engine->addCode(text);
        return engine;
    } catch (const com::ComError &e) {
        tellScriptError(QStringLiteral("Errore di inizializzazione del codice di elaborazione: "), *engine, e);
        return nullptr;
    }
}

bool CallProcessPage(std::shared_ptr<web::clsServiceControl> &control,
                     const std::shared_ptr<web::WebBrowserControl> &browser, std::shared_ptr<clsDataSource> &ds,
                     script::ScriptControl &engine)
{
    try {
        com::Variant args[3] = {com::Variant(com::DispatchPtr(control)), com::Variant(com::DispatchPtr(browser)),
                                com::Variant(com::DispatchPtr(DataSourceDispatch::wrap(ds)))};
        const bool result = engine.run(QStringLiteral("ProcessPage"), args).toBool();
        // What the script put into its arguments is the run's from now on.
        auto given = std::dynamic_pointer_cast<web::clsServiceControl>(args[0].toObject());
        if (!given) com::raiseError(com::vbErrTypeMismatch);
        auto givenDs = DataSourceDispatch::unwrap(args[2]);
        if (!givenDs) com::raiseError(com::vbErrTypeMismatch);
        control = given;
        ds = givenDs;
        return result;
    } catch (const com::ComError &e) {
        tellScriptError(QStringLiteral("Errore nel codice di elaborazione della pagina: "), engine, e);
        return false;
    }
}

bool RunOnLineService(QObject *form, clsDataSource &dsGiven, const std::shared_ptr<web::WebBrowserControl> &browserGiven,
                      QString &serviceName, const QString &scriptGiven, const com::Variant &scrollData, bool testMode,
                      const std::shared_ptr<clsSearch> &search, const com::Variant &rows, QObject *inetGiven,
                      int pageTimeoutSeconds, int attempts)
{
    web::OnLineServiceHost *const windows = web::onLineServiceHost();
    std::shared_ptr<clsDataSource> ds = dsGiven.ThisDS();
    std::shared_ptr<web::WebBrowserControl> browser = browserGiven;
    QObject *inet = inetGiven;
    QString scriptText = scriptGiven;
    bool perElement = scrollData.isMissing() ? false : scrollData.toBool();
    std::shared_ptr<web::clsServiceControl> control;
    std::shared_ptr<script::ScriptControl> engine;
    bool viewerOwned = false;
    bool progressShown = false;
    bool stopped = false;
    try {
        {
            std::shared_ptr<clsDataSource> services = FindOnLineServices(*ds, serviceName);
            if ((services || !scriptText.isEmpty()) && !windows) {
                tell(QStringLiteral("Servizi in linea: funzione non disponibile senza le finestre del programma."),
                     modLibTools::vbExclamation);
                return false;
            }
            if (!services) {
                if (scriptText.isEmpty()) {
                    tell(QStringLiteral("Servizio non trovato/i") + CR + CR
                             + QStringLiteral("Configurare almeno un Servizio per i dati <")
                             + ds->Table()->Description() + QStringLiteral(">..."),
                         kInformation);
                    return false;
                }
            } else {
                if (services->RowCount(true) == 1) {
                    services->RowFirst();
                } else if (!windows->chooseService(form, services)) {
                    return false;
                }
                if (scriptText.isEmpty()) scriptText = services->ColValue(QStringLiteral("IstruzioniServizio")).toString();
                if (scrollData.isMissing()) perElement = services->ColValue(QStringLiteral("ScorriDatiOrigine")).toBool();
                serviceName = services->ColValue(QStringLiteral("NomeServizio")).toString();
            }
        }
        if (!browser) {
            viewerOwned = true;
            browser = windows->openViewer(form, serviceName);
            if (!inet) inet = windows->viewerInet();
        }
        control = std::make_shared<web::clsServiceControl>();
        control->setMonitorWebBrowser(browser);
        control->setInet(inet);
        control->setTest(testMode);
        if (search) control->SetSearchParam(search);

        engine = CreateServiceScript(scriptText);
        if (engine) {
            if (windows->isActive(form)) {
                windows->showProgress(form, QStringLiteral("Esecuzione di  '") + serviceName + QStringLiteral("'  in corso..."));
                progressShown = true;
            }
            control->setInitService(true);
            const bool goOn = CallProcessPage(control, browser, ds, *engine);
            control->setInitService(false);
            if (!goOn) {
                stopped = true;
            } else {
                Elements elements(*ds, rows);
                int32_t position = 0;
                if (!elements.isSelection()) {
                    if (!ds->DataEmpty()) ds->RowFirst();
                } else {
                    elements.go(0);
                }
                if (perElement && progressShown)
                    windows->startProgress(elements.isSelection() ? elements.count() : ds->RowCount(true));
                browser->setTag(QString());

                int32_t element = 1;
                int reloads = 0;
                QElapsedTimer waiting;
                waiting.start();
                for (;;) {
                    if (perElement && ds->EOF_()) break;
                    for (;;) {
                        if (progressShown) {
                            if (!windows->progress(element, !perElement)) {
                                stopped = true;
                                break;
                            }
                        } else {
                            QCoreApplication::processEvents();
                        }
                        bool busy = false;
                        try {
                            busy = browser->busy();
                        } catch (const com::ComError &) {
                            stopped = true;
                            break;
                        }
                        if (!busy) break;
                        waiting.restart();
                        waitForPage();
                    }
                    if (stopped) break;

                    const bool completed = control->PageCompleted(), error = control->PageError();
                    const bool next = control->NextElement(), repeat = control->Repeat();
                    const bool inProgress = control->PageInProgress(), show = control->EnableShowPage();
                    if (completed || error || ((next || repeat) && !inProgress) || show) {
                        if (completed || error || repeat) {
                            if (control->PageCount() == INT16_MAX) com::raiseError(com::vbErrOverflow);
                            control->setPageCount(int16_t(control->PageCount() + 1));
                            control->setNextElement(false);
                            control->setRepeat(false);
                            if (!CallProcessPage(control, browser, ds, *engine)) stopped = true;
                        }
                        if (!testMode && control->EnableShowPage()) {
                            if (viewerOwned) {
                                if (!windows->viewerVisible()) {
                                    windows->showViewer(form, control->EndService() || stopped);
                                } else if (windows->viewerMinimized()) {
                                    windows->closeViewer();
                                }
                            } else if (!browser->visible()) {
                                browser->setVisible(true);
                            }
                        }
                        if (stopped || control->EndService()) break;
                        waiting.restart();
                        reloads = 0;
                    } else if (waiting.elapsed() >= qint64(pageTimeoutSeconds) * 1000) {
                        if (reloads < attempts - 1) {
                            browser->refresh();
                            ++reloads;
                            waiting.restart();
                        } else {
                            tell(QStringLiteral("Il servizio non risponde (timeout dopo ") + QString::number(reloads)
                                     + QStringLiteral(" tentativi di ") + QString::number(pageTimeoutSeconds)
                                     + QStringLiteral(" sec.)"),
                                 modLibTools::vbOKOnly);
                            stopped = true;
                            break;
                        }
                    } else if (!inProgress) {
                        if (!control->EndService())
                            tell(QStringLiteral("Il servizio non esegue ulteriori operazioni"), modLibTools::vbOKOnly);
                        stopped = true;
                        break;
                    } else {
                        waitForPage();
                    }
                    if (perElement && control->NextElement()) {
                        ++element;
                        if (!elements.isSelection()) {
                            ds->RowNext();
                        } else if (position >= elements.count() - 1) {
                            break;
                        } else {
                            elements.go(++position);
                        }
                    }
                }
            }
        } else {
            stopped = true;
        }
    } catch (const com::ComError &e) {
        if (progressShown) windows->closeProgress();
        tell(QStringLiteral("Si e' verificato un errore:") + CR + CR + e.description(), modLibTools::vbCritical);
        if (control) control->setMonitorWebBrowser(nullptr);
        return false;
    }

    engine.reset();
    if (progressShown) {
        windows->endProgress();
        windows->closeProgress();
    }
    if (viewerOwned && !(control && control->PageError())) windows->closeViewer();
    if (control) control->setMonitorWebBrowser(nullptr);
    return !stopped;
}

} // namespace quorvik::modServiziInLinea
