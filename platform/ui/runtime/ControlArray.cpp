#include "ui/runtime/ControlArray.h"

#include "ui/runtime/Controls.h"
#include "ui/runtime/UiErrors.h"

#include <QLabel>
#include <QMetaProperty>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr const char *kIndexProperty = "ui_Index";

// Properties a loaded element never takes from its template.
bool isOwnProperty(const char *name)
{
    static const char *const own[] = {
        "objectName", "visible", "hidden", "geometry", "pos", "size", "frameGeometry", "normalGeometry", "x", "y",
        "width", "height", "rect", "windowTitle", "windowIcon", "windowIconText", "windowModality", "windowModified",
        "windowOpacity", "windowFilePath", "windowFlags", "modal", "focus", "updatesEnabled", "isActiveWindow",
        "minimized", "maximized", "fullScreen", "sizeHint", "minimumSizeHint", "childrenRect", "childrenRegion",
        "acceptDrops", "layoutDirection", "locale", "inputMethodHints", "accessibleName", "accessibleDescription",
        // A frame's rectangle is its contents' place inside its own size:
        // the template's, written on an element of another size, would
        // turn the difference into margins.
        "frameRect",
        // Taken below, where an inner editor's focus is minded.
        "focusPolicy",
    };
    return std::any_of(std::begin(own), std::end(own), [name](const char *o) { return qstrcmp(o, name) == 0; });
}

} // namespace

int controlIndex(const QObject *element)
{
    const QVariant v = element ? element->property(kIndexProperty) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

namespace {

// Which of the element's properties take the template's, and where the
// template holds each: the same for every element of two classes, worked out
// once for them (an array loads element after element of one class).
struct PropertyCopy {
    int to = 0;
    int from = 0;
    bool pixmap = false;
};

struct CopyPlan {
    bool made = false;
    int toCount = 0;
    int fromCount = 0;
    std::vector<PropertyCopy> copies;
};

CopyPlan makeCopyPlan(const QMetaObject *fromMo, const QMetaObject *toMo)
{
    CopyPlan plan{true, toMo->propertyCount(), fromMo->propertyCount(), {}};
    for (int i = 0; i < toMo->propertyCount(); ++i) {
        const QMetaProperty p = toMo->property(i);
        if (!p.isWritable() || !p.isStored() || isOwnProperty(p.name())) continue;
        const int fromIndex = fromMo->indexOfProperty(p.name());
        if (fromIndex < 0) continue;
        plan.copies.push_back({i, fromIndex, qstrcmp(p.name(), "pixmap") == 0});
    }
    return plan;
}

const CopyPlan &copyPlan(const QMetaObject *fromMo, const QMetaObject *toMo)
{
    thread_local std::map<std::pair<const QMetaObject *, const QMetaObject *>, CopyPlan> plans;
    CopyPlan &plan = plans[{fromMo, toMo}];
    // A safeguard only: no class of the program changes its properties
    // while it runs, but one that did would be worked out anew.
    if (!plan.made || plan.toCount != toMo->propertyCount() || plan.fromCount != fromMo->propertyCount())
        plan = makeCopyPlan(fromMo, toMo);
    return plan;
}

} // namespace

void copyElementProperties(const QObject *from, QObject *to)
{
    const QMetaObject *toMo = to->metaObject();
    const QMetaObject *fromMo = from->metaObject();
    for (const PropertyCopy &c : copyPlan(fromMo, toMo).copies) {
        // A label's text and picture are one content: writing the template's
        // empty picture would erase the text just copied.
        if (c.pixmap && qobject_cast<const QLabel *>(from) && static_cast<const QLabel *>(from)->pixmap().isNull())
            continue;
        toMo->property(c.to).write(to, fromMo->property(c.from).read(from));
    }
    for (const QByteArray &name : from->dynamicPropertyNames()) {
        if (name.startsWith("_q_") || name == kIndexProperty) continue;
        to->setProperty(name.constData(), from->property(name.constData()));
    }
    const auto *fw = qobject_cast<const QWidget *>(from);
    auto *tw = qobject_cast<QWidget *>(to);
    if (!fw || !tw) return;
    tw->setGeometry(fw->geometry());
    tw->setFont(fw->font());
    tw->setPalette(fw->palette());
    tw->setToolTip(fw->toolTip());
    // A control whose focus goes to an inner editor keeps the policy it was
    // built with: set on the control, Qt hands the policy on to that editor,
    // and the template's own (a user control takes no focus itself) would
    // leave the element deaf to clicks and Tab.
    if (!tw->focusProxy()) tw->setFocusPolicy(fw->focusPolicy());
    // The template's own Enabled: a template in a container disabled for the
    // moment (a form behind a message) still makes enabled elements.
    tw->setEnabled(!fw->testAttribute(Qt::WA_ForceDisabled));
    setTabStop(tw, TabStop(fw));
    setCausesValidation(tw, CausesValidation(fw));
}

ControlArrayBase::ControlArrayBase(const QString &name, QObject *templateElement, Creator creator, Template shown)
    : m_name(name), m_creator(std::move(creator))
{
    adopt(templateElement, 0);
    if (auto *w = qobject_cast<QWidget *>(templateElement); w && shown == Template::Hidden) w->setVisible(false);
}

ControlArrayBase::~ControlArrayBase() = default;

void ControlArrayBase::adopt(QObject *element, int index)
{
    element->setObjectName(m_name);
    element->setProperty(kIndexProperty, index);
    m_elements[index] = element;
}

void ControlArrayBase::setWiring(Wiring wiring)
{
    m_wiring = std::move(wiring);
    if (!m_wiring) return;
    for (const auto &[index, element] : m_elements) {
        if (element) m_wiring(element, index);
    }
}

bool ControlArrayBase::exists(int index) const
{
    const auto it = m_elements.find(index);
    return it != m_elements.end() && it->second;
}

QObject *ControlArrayBase::itemObject(int index) const
{
    if (!exists(index)) throw uiError(uiErrNoSuchElement, m_name, QString::number(index));
    return m_elements.at(index);
}

QObject *ControlArrayBase::loadObject(int index)
{
    if (index < 0) throw uiError(uiErrNoSuchElement, m_name, QString::number(index));
    if (exists(index)) throw uiError(uiErrAlreadyLoaded, m_name);
    QObject *templ = itemObject(0);
    QObject *element = m_creator ? m_creator(templ) : nullptr;
    if (!element) throw com::ComError::runtime(com::vbErrInvalidCall, m_name);
    copyElementProperties(templ, element);
    if (auto *w = qobject_cast<QWidget *>(element)) {
        w->setVisible(false);
        if (TabIndex(static_cast<QWidget *>(templ)) >= 0) appendToTabOrder(w);
    }
    adopt(element, index);
    if (m_wiring) m_wiring(element, index);
    return element;
}

void ControlArrayBase::addDesigned(QObject *element, int index)
{
    if (index < 0) throw uiError(uiErrNoSuchElement, m_name, QString::number(index));
    if (exists(index)) throw uiError(uiErrAlreadyLoaded, m_name);
    adopt(element, index);
    if (m_wiring) m_wiring(element, index);
}

void ControlArrayBase::Unload(int index)
{
    if (index == 0 && exists(0)) throw uiError(uiErrDesignTimeControl, m_name);
    QObject *element = itemObject(index);
    m_elements.erase(index);
    if (auto *w = qobject_cast<QWidget *>(element)) w->hide();
    element->setProperty(kIndexProperty, QVariant());
    // Later, so that an element may be unloaded from inside its own event.
    element->deleteLater();
}

std::vector<int> ControlArrayBase::indexes() const
{
    std::vector<int> out;
    for (const auto &[index, element] : m_elements) {
        if (element) out.push_back(index);
    }
    return out;
}

int ControlArrayBase::LBound() const
{
    const auto ix = indexes();
    return ix.empty() ? 0 : ix.front();
}

int ControlArrayBase::UBound() const
{
    const auto ix = indexes();
    return ix.empty() ? -1 : ix.back();
}

int ControlArrayBase::Count() const { return int(indexes().size()); }

} // namespace ui
