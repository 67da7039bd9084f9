#include "quorvik/ui/printing/FixedLayouts.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include "com/ComError.h"

#include <QFileInfo>

#include <map>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using Maker = std::unique_ptr<printing::BandedReport> (*)();

const std::map<QString, Maker> &makers()
{
    static const std::map<QString, Maker> all{
        {u"drClientiFornitori"_s, layouts::drClientiFornitori},
        {u"drArticoli"_s, layouts::drArticoli},
        {u"drArticoliLiberi"_s, layouts::drArticoliLiberi},
        {u"drArticoliFornitore"_s, layouts::drArticoliFornitore},
        {u"drInventarioMagazzino"_s, layouts::drInventarioMagazzino},
        {u"drImponibileMagazzino"_s, layouts::drImponibileMagazzino},
        {u"drRiepilogoArticoli"_s, layouts::drRiepilogoArticoli},
        {u"drForniture"_s, layouts::drForniture},
        {u"drVendite"_s, layouts::drVendite},
        {u"drCorrispettivi"_s, layouts::drCorrispettivi},
        {u"drCorrispettiviDettagli"_s, layouts::drCorrispettiviDettagli},
        {u"drArticoliVenduti"_s, layouts::drArticoliVenduti},
        {u"drImponibileVendite"_s, layouts::drImponibileVendite},
        {u"drPrimanota"_s, layouts::drPrimanota},
        {u"drListaRiBa"_s, layouts::drListaRiBa},
    };
    return all;
}

bool among(const QString &key, std::initializer_list<const char16_t *> keys)
{
    for (const char16_t *k : keys)
        if (key == QStringView(k)) return true;
    return false;
}

/// Where the selection text goes: section and label.
struct SelectionLabel {
    const char16_t *layout, *section, *label;
};
const SelectionLabel kSelectionLabels[] = {
    {u"drPrimanota", u"SectionTitle", u"lblPeriodo"},
    {u"drForniture", u"Title", u"lblData"},
    {u"drVendite", u"Title", u"lblData"},
    {u"drCorrispettivi", u"Title", u"lblData"},
    {u"drCorrispettiviDettagli", u"Title", u"lblData"},
    {u"drInventarioMagazzino", u"SectionTitle", u"OptionalDetailInfo"},
    {u"drImponibileMagazzino", u"SectionTitle", u"OptionalDetailInfo"},
    {u"drArticoliFornitore", u"SectionTitle", u"OptionalDetailInfo"},
    {u"drRiepilogoArticoli", u"SectionTitle", u"OptionalDetailInfo"},
};

QString parameter(const char *key)
{
    ProgramState &p = program();
    if (!p.database || !p.connection) return {};
    const com::Variant v = p.database->DB_GetParamDetails(*p.connection, QString::fromLatin1(key), com::Variant(QString()));
    return v.isNullish() ? QString() : v.toString();
}

void companyHeader(printing::BandedReport &report)
{
    // Each step by itself: a missing parameter or picture leaves its place empty.
    const auto step = [](auto &&body) {
        try {
            body();
        } catch (const com::ComError &) {
            // A parameter that cannot be read, or a design without its place:
            // the header goes on without it.
        }
    };
    printing::ReportSection *section = nullptr;
    step([&] { section = &report.Section(u"PageTitle"_s); });
    if (!section) return;
    step([&] {
        const QString logo = parameter("SYS_LogoImage");
        section->control(u"imgLogo"_s).picture = !logo.isEmpty() && QFileInfo(logo).isFile() ? logo : QString();
    });
    const std::pair<const char16_t *, const char *> lines[] = {
        {u"lblName", "SYS_Name"}, {u"lblAddress", "SYS_Address"}, {u"lblCity", "SYS_City"},
        {u"lblTel", "SYS_Tel"},   {u"lblDetails", "SYS_Details"}, {u"lblInternet", "SYS_Internet"},
    };
    for (const auto &[label, key] : lines)
        step([&] { section->control(QString::fromUtf16(label)).caption = parameter(key); });
}

} // namespace

FixedLayoutChoice ChooseFixedLayout(const QString &table, const QString &key)
{
    if (among(table, {u"Clienti", u"Fornitori", u"Vettori"})) return {u"drClientiFornitori"_s};
    if (table == u"ArticoliLiberi"_s) {
        if (key == u"Situazione Magazzino Liberi"_s) return {u"drRiepilogoArticoli"_s, true};
        if (among(key, {u"Ricalcolo Inventario Articoli Liberi", u"Inventario Articoli Liberi"}))
            return {u"drInventarioMagazzino"_s, true};
        if (among(key, {u"Ricalcolo Imponibile Articoli Liberi", u"Imponibile Articoli Liberi"}))
            return {u"drImponibileMagazzino"_s, true};
        return {u"drArticoliLiberi"_s};
    }
    if (table == u"Articoli"_s) {
        if (key == u"Situazione Magazzino"_s) return {u"drRiepilogoArticoli"_s};
        if (among(key, {u"Ricalcolo Inventario Magazzino", u"Inventario Magazzino"})) return {u"drInventarioMagazzino"_s};
        if (among(key, {u"Ricalcolo Imponibile Magazzino", u"Imponibile Magazzino"})) return {u"drImponibileMagazzino"_s};
        if (key == u"Articoli Fornitore"_s) return {u"drArticoliFornitore"_s};
        return {u"drArticoli"_s};
    }
    if (table == u"Forniture"_s) return {u"drForniture"_s};
    if (table == u"PrimaNota"_s) {
        if (among(key, {u"Lista Pagamenti Prima Nota", u"Lista Prima Nota", u"PrimaNota"})) return {u"drPrimanota"_s};
        return {};
    }
    if (table == u"DettagliPagamentiCliente"_s) {
        if (among(key, {u"Lista Ri.Ba. (Data Scadenza)", u"Lista Ri.Ba. (Data Documento)"})) return {u"drListaRiBa"_s};
        return {};
    }
    if (among(table, {u"Vendite", u"VenditeAccompagnatorie"})) {
        if (key == u"Lista Corrispettivi Vendite"_s) return {u"drCorrispettivi"_s};
        return {u"drVendite"_s};
    }
    if (table == u"DettagliVendite"_s) {
        if (key == u"Dettagli Corrispettivi Vendite"_s) return {u"drCorrispettiviDettagli"_s};
        if (key == u"Articoli Venduti"_s) return {u"drArticoliVenduti"_s};
        if (key == u"Imponibile Vendite"_s) return {u"drImponibileVendite"_s};
        return {};
    }
    if (table == u"DettagliVenditeLib"_s) {
        if (key == u"Dettagli Corrispettivi Liberi Vendite"_s) return {u"drCorrispettiviDettagli"_s};
        if (key == u"Articoli Venduti Liberi"_s) return {u"drArticoliVenduti"_s, true};
        if (key == u"Imponibile Vendite Liberi"_s) return {u"drImponibileVendite"_s, true};
        return {};
    }
    return {};
}

printing::BandedReport &FixedLayout(const QString &name)
{
    static std::map<QString, std::unique_ptr<printing::BandedReport>> instances;
    const auto maker = makers().find(name);
    if (maker == makers().end()) com::raiseError(9, u"FixedLayout"_s, u"Layout non trovato: "_s + name);
    auto &instance = instances[name];
    if (!instance) {
        instance = maker->second();
    } else {
        // Loading the instance again brings back its design: the changes of
        // an earlier opening (a code column removed) do not carry over.
        auto design = maker->second();
        instance->Sections = std::move(design->Sections);
        instance->Orientation = design->Orientation;
        instance->WindowState = design->WindowState;
    }
    return *instance;
}

void InitializeFixedLayout(printing::BandedReport &report, const QString &selectionText)
{
    const QString &name = report.name();
    for (const SelectionLabel &s : kSelectionLabels)
        if (name == QStringView(s.layout))
            report.Section(QString::fromUtf16(s.section)).control(QString::fromUtf16(s.label)).caption = selectionText;
    if (name == u"drClientiFornitori"_s || name == u"drRiepilogoArticoli"_s) report.Orientation = 2;
    if (name == u"drClientiFornitori"_s || name == u"drCorrispettivi"_s || name == u"drCorrispettiviDettagli"_s)
        report.WindowState = 2;
    if (name == u"drListaRiBa"_s) companyHeader(report);
}

void RemoveCodeColumn(printing::BandedReport &report)
{
    printing::ReportSection &title = report.Section(u"SectionTitle"_s);
    printing::ReportControl &lblCodice = title.control(u"lblCodice"_s);
    title.control(u"lblDescrizione"_s).left = lblCodice.left;
    lblCodice.visible = false;
    printing::ReportSection &detail = report.Section(u"SectionDetail"_s);
    printing::ReportControl &txtCodice = detail.control(u"txtCodice"_s);
    printing::ReportControl &txtDescrizione = detail.control(u"txtDescrizione"_s);
    // Once only: the instance is used again at the next opening.
    if (!txtCodice.visible) return;
    txtDescrizione.left = txtCodice.left;
    txtDescrizione.width += txtCodice.width;
    txtCodice.visible = false;
    txtCodice.dataField = txtDescrizione.dataField;
}

} // namespace quorvik
