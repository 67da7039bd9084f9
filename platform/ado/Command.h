#pragma once

// A statement with "?" parameters, bound in order and typed by each
// Parameter's Type, run on a connection.
//
//     auto cmd = ado::Command::create();
//     cmd->setActiveConnection(cn);
//     cmd->setCommandText("UPDATE Articoli SET Prezzo = ? WHERE Codice = ?");
//     cmd->Parameters()->Append(cmd->CreateParameter("p", ado::adCurrency, ado::adParamInput, 0, price));
//     cmd->Parameters()->Append(cmd->CreateParameter("c", ado::adBSTR, ado::adParamInput, 20, code));
//     int n = 0;
//     cmd->Execute(&n);

#include "Recordset.h"

#include <optional>

namespace ado {

class Parameter final : public com::IDispatchable {
public:
    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    int Type() const { return m_type; }
    void setType(int v) { m_type = v; }
    int Direction() const { return m_direction; }
    void setDirection(int v) { m_direction = v; }
    int Size() const { return m_size; }
    void setSize(int v) { m_size = v; }
    int Precision() const { return m_precision; }
    void setPrecision(int v) { m_precision = v; }
    int NumericScale() const { return m_scale; }
    void setNumericScale(int v) { m_scale = v; }
    int Attributes() const { return m_attributes; }
    void setAttributes(int v) { m_attributes = v; }
    com::Variant Value() const { return m_value; }
    void setValue(const com::Variant &v) { m_value = v; }
    /// The value as it is bound: converted to Type (Null stays Null).
    com::Variant boundValue() const;

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    QString m_name;
    int m_type = adEmpty;
    int m_direction = adParamInput;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    int m_attributes = 0;
    com::Variant m_value;
};
using ParameterPtr = std::shared_ptr<Parameter>;

class Parameters final : public com::IDispatchable {
public:
    int Count() const { return int(m_items.size()); }
    /// By ordinal from 0 or by name; missing raises 3265.
    ParameterPtr Item(const com::Variant &index) const;
    void Append(const ParameterPtr &p);
    void Delete(const com::Variant &index);
    void Refresh() {}
    const std::vector<ParameterPtr> &items() const { return m_items; }

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

private:
    std::vector<ParameterPtr> m_items;
};
using ParametersPtr = std::shared_ptr<Parameters>;

class Command final : public com::IDispatchable {
public:
    Command();
    ~Command() override;
    static CommandPtr create();

    ConnectionPtr ActiveConnection() const { return m_connection; }
    /// A Connection, a connection string, or Nothing.
    void setActiveConnection(const com::Variant &v);
    QString CommandText() const { return m_text; }
    void setCommandText(const QString &v)
    {
        m_text = v;
        m_textGivesRows.reset();
    }
    int CommandType() const { return m_type; }
    void setCommandType(int v) { m_type = v; }
    int CommandTimeout() const { return m_timeout; }
    void setCommandTimeout(int v) { m_timeout = v; }
    bool Prepared() const { return m_prepared; }
    void setPrepared(bool v) { m_prepared = v; }
    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    int State() const { return adStateClosed; }
    const ParametersPtr &Parameters() const { return m_params; }
    ParameterPtr CreateParameter(const QString &name = QString(), int type = adEmpty, int direction = adParamInput,
                                 int size = 0, const com::Variant &value = com::Variant::missing());
    /// Runs the statement. `parameters`, when given, replaces the values of
    /// the parameters in order. A query returns its rows; any other
    /// statement a closed recordset, with the rows it affected in
    /// `recordsAffected`.
    /// A query gives its rows, any other statement a closed recordset, and
    /// adExecuteNoRecords none (null).
    RecordsetPtr Execute(int *recordsAffected = nullptr, const com::Variant &parameters = com::Variant::missing(),
                         int options = adOptionUnspecified);
    /// Runs a query for whether it gives any row, reading none of them.
    bool AnyRow();
    /// Runs a query for the value of its first column in its first row,
    /// none when it gives no row, without a recordset for it.
    std::optional<com::Variant> FirstValue();
    void Cancel();

    /// The text that runs (a table name becomes its SELECT) and the values
    /// bound to its markers.
    QString statementText() const;
    std::vector<com::Variant> boundValues() const;
    /// The same into `out`, emptied first (its room kept).
    void boundValues(std::vector<com::Variant> &out) const;

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    struct Recycle;
    ConnectionPtr m_connection;
    QString m_text;
    QString m_name;
    int m_type = adCmdUnknown;
    int m_timeout = 30;
    bool m_prepared = false;
    ParametersPtr m_params;
    /// The recordset of an execution whose caller let it go, closed: the
    /// next execution opens its rows in it.
    std::unique_ptr<Recordset> m_spare;
    /// Whether the text gives rows, once found (a command runs one text
    /// again and again); none since the text was set.
    std::optional<bool> m_textGivesRows;
};

} // namespace ado
