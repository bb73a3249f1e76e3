#include "vosmek2d/problem.h"

#include "vosmek2d/field.h"
#include "vosmek2d/problem_config.h"

Problem::Problem() : m_config(new ProblemConfig()) {}

Problem::~Problem()
{
    clearFieldsAndConfig();
    delete m_config;
}

void Problem::addField(FieldInfo* field)
{
    if (FieldInfo* previous = m_fieldInfos.value(field->fieldId()))
        removeField(previous);

    m_fieldInfos.insert(field->fieldId(), field);
    connect(field, &FieldInfo::changed, this, &Problem::updateIsNonlinear);
    updateIsNonlinear();
    emit fieldsChanged();
}

void Problem::removeField(FieldInfo* field)
{
    if (m_fieldInfos.value(field->fieldId()) != field)
        return;

    disconnect(field, nullptr, this, nullptr);
    m_fieldInfos.remove(field->fieldId());
    updateIsNonlinear();
    emit fieldsChanged();
}

bool Problem::determineIsNonlinear() const
{
    for (const FieldInfo* field : m_fieldInfos)
        if (field->linearityType() != LinearityType_Linear)
            return true;
    return false;
}

void Problem::clearFieldsAndConfig()
{
    const QMap<QString, FieldInfo*> fields = m_fieldInfos;
    m_fieldInfos.clear();
    qDeleteAll(fields);
    updateIsNonlinear();
    m_config->clear();
}

void Problem::updateIsNonlinear()
{
    m_isNonlinear = determineIsNonlinear();
}
