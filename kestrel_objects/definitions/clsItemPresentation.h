#pragma once

// How one item (a column, a reference) is presented to users in one
// language: the name shown for it and the help text that explains it.

#include <QString>

class clsItemPresentation {
public:
    QString PresentationName() const { return m_presentationName; }
    void setPresentationName(const QString &value) { m_presentationName = value; }
    QString Info() const { return m_info; }
    void setInfo(const QString &value) { m_info = value; }

private:
    QString m_presentationName;
    QString m_info;
};
