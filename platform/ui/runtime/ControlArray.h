#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <concepts>
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

namespace ui {

/// The index of a control array element; -1 for a control outside arrays.
int controlIndex(const QObject *element);

/// A control array: elements under one name, told apart by an index. Element
/// 0 is the template placed at design; the others are loaded and unloaded at
/// run time by index (gaps allowed). A loaded element is made like the
/// template (same parent, place, size, font, properties, dynamic properties
/// such as Tag), is invisible, and comes last in the tab order. Events reach
/// the form with the element's index through the wiring function, which runs
/// for the template and for every element loaded after it is set.
class ControlArrayBase {
public:
    using Creator = std::function<QObject *(QObject *templateElement)>;
    using Wiring = std::function<void(QObject *element, int index)>;

    /// Whether the template stays as designed or is hidden; most arrays keep
    /// it hidden and only show loaded elements.
    enum class Template { Hidden, AsDesigned };

    ControlArrayBase(const QString &name, QObject *templateElement, Creator creator,
                     Template shown = Template::Hidden);
    virtual ~ControlArrayBase();
    ControlArrayBase(const ControlArrayBase &) = delete;
    ControlArrayBase &operator=(const ControlArrayBase &) = delete;

    const QString &name() const { return m_name; }
    void setWiring(Wiring wiring);

    bool exists(int index) const;
    /// The element; a missing index raises 340.
    QObject *itemObject(int index) const;
    /// Loads element `index`; an index already loaded raises 360, a negative
    /// one 340.
    QObject *loadObject(int index);
    /// Unloads element `index`: the template raises 362, a missing index 340.
    void Unload(int index);
    /// Takes in an element placed at design, as it is (nothing is copied from
    /// the template); an index already there raises 360.
    void addDesigned(QObject *element, int index);

    int LBound() const;
    int UBound() const;
    int Count() const;
    /// The indexes of the loaded elements, in increasing order.
    std::vector<int> indexes() const;

private:
    void adopt(QObject *element, int index);

    QString m_name;
    Creator m_creator;
    Wiring m_wiring;
    std::map<int, QPointer<QObject>> m_elements;
};

/// Copies what a loaded element takes from its template: for widgets the
/// place, size, font, palette, tooltip, focus policy and enabled state, then
/// every stored property and every dynamic property (Tag and the like);
/// never the name, the visibility or the window properties.
void copyElementProperties(const QObject *from, QObject *to);

template <class T>
class ControlArray final : public ControlArrayBase {
public:
    using Maker = std::function<T *(T *templateElement)>;

    /// `maker` makes a bare element; without one, a type's own
    /// `likeTemplate(templ)` makes it, else widgets are made with the
    /// template's parent as theirs.
    ControlArray(const QString &name, T *templateElement, Maker maker = {}, Template shown = Template::Hidden)
        : ControlArrayBase(name, templateElement, creatorFor(std::move(maker)), shown)
    {
    }

    T *operator()(int index) const { return static_cast<T *>(itemObject(index)); }
    T *item(int index) const { return static_cast<T *>(itemObject(index)); }
    T *Load(int index) { return static_cast<T *>(loadObject(index)); }
    void setWiring(std::function<void(T *element, int index)> wiring)
    {
        ControlArrayBase::setWiring([w = std::move(wiring)](QObject *o, int i) { w(static_cast<T *>(o), i); });
    }

private:
    static Creator creatorFor(Maker maker)
    {
        if (maker) return [m = std::move(maker)](QObject *t) -> QObject * { return m(static_cast<T *>(t)); };
        if constexpr (requires(const T *t) { { T::likeTemplate(t) } -> std::same_as<T *>; }) {
            return [](QObject *t) -> QObject * { return T::likeTemplate(static_cast<const T *>(t)); };
        } else if constexpr (std::is_constructible_v<T, QWidget *>) {
            return [](QObject *t) -> QObject * { return new T(static_cast<QWidget *>(t)->parentWidget()); };
        } else {
            return {};
        }
    }
};

} // namespace ui
