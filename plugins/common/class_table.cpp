/*
 * Looks up the row of a plug-in's class table that answers a request. Each search walks its list
 * from the start, returns the first row whose keys all match, and gives null when none does. The
 * pointer refers into the caller's table, so it holds only while that table lives and its list is
 * unchanged.
 */
#include "common/class_table.h"

#include <cstring>

namespace Kit
{

namespace
{

// Compares by content, since equal ids may be stored at different addresses. Null equals only
// null, and strcmp is never handed a null.
bool same(const char* a, const char* b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

} // namespace

const ClassTable& emptyClassTable()
{
    // One shared object, built on the first call and kept to the end of the program, so the
    // returned reference stays valid.
    static const ClassTable table;
    return table;
}

const FormClass* findForm(const ClassTable& table, FormFamily family, AnalysisType analysis,
                          CoordinateType coordinate, LinearityType linearity, const char* formId,
                          int i, int j, const char* boundary)
{
    // The boundary counts only for the surface families; a volume request matches whatever
    // boundary it carries. A row's condition, source analysis and coupling are not compared here.
    for (const FormClass& row : table.forms)
        if (row.family == family && row.analysis == analysis && row.coordinate == coordinate &&
            row.linearity == linearity && row.i == i && row.j == j && same(row.formId, formId) &&
            (family == FormFamily::volumeMatrix || family == FormFamily::volumeVector ||
             same(row.boundary, boundary)))
            return &row;
    return nullptr;
}

const EssentialClass* findEssential(const ClassTable& table, AnalysisType analysis,
                                    CoordinateType coordinate, LinearityType linearity,
                                    const char* formId, int i)
{
    for (const EssentialClass& row : table.essentials)
        if (row.analysis == analysis && row.coordinate == coordinate &&
            row.linearity == linearity && row.i == i && same(row.formId, formId))
            return &row;
    return nullptr;
}

const FunctionClass* findFunction(const ClassTable& table, AnalysisType analysis,
                                  CoordinateType coordinate, LinearityType linearity,
                                  const char* id, bool derivative, bool linearized)
{
    // A derived row accepts either derivative flag, but linearized must always agree.
    for (const FunctionClass& row : table.functions)
        if (row.analysis == analysis && row.coordinate == coordinate &&
            row.linearity == linearity && (row.derived || row.derivative == derivative) &&
            row.linearized == linearized && same(row.id, id))
            return &row;
    return nullptr;
}

} // namespace Kit
