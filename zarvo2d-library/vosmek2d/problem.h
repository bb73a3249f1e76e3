#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <string>

class FieldInfo;
class ProblemConfig;

/// The physics of the open document: its fields by field id and its configuration. The
/// Zarvo2D singleton creates exactly one.
///
/// The problem owns the fields in its map: clearFieldsAndConfig() and the destructor delete them;
/// removeField() only takes a field out.
class Problem : public QObject
{
    Q_OBJECT

public:
    Problem();
    ~Problem() override;

    Problem(const Problem&) = delete;
    Problem& operator=(const Problem&) = delete;

    ProblemConfig* config() const { return m_config; }

    /// Enters the field under its id; a field of the same id is taken out first (not deleted).
    /// Emits fieldsChanged().
    void addField(FieldInfo* field);
    /// Takes the field out of the problem (the caller deletes it). Emits fieldsChanged().
    void removeField(FieldInfo* field);

    /// A copy of the field map, ordered by id.
    QMap<QString, FieldInfo*> fieldInfos() const { return m_fieldInfos; }
    /// The field of the id, or null; the lookup adds no entry.
    FieldInfo* fieldInfo(const QString& fieldId) const { return m_fieldInfos.value(fieldId); }
    FieldInfo* fieldInfo(const std::string& fieldId) const
    {
        return fieldInfo(QString::fromStdString(fieldId));
    }
    FieldInfo* fieldInfo(const char* fieldId) const { return fieldInfo(QString(fieldId)); }
    bool hasField(const QString& fieldId) const { return m_fieldInfos.contains(fieldId); }

    /// Whether any field's linearity type is not linear.
    bool determineIsNonlinear() const;
    /// The flag kept up to date as fields come, go and change their linearity. Read without a
    /// lock by the assembly threads (through the values' table lookups).
    bool isNonlinear() const { return m_isNonlinear; }

public slots:
    /// Deletes every field and brings the configuration back to a new document.
    void clearFieldsAndConfig();

signals:
    void fieldsChanged();

private:
    void updateIsNonlinear();

    ProblemConfig* m_config;
    QMap<QString, FieldInfo*> m_fieldInfos;
    bool m_isNonlinear = false;
};
