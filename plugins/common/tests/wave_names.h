#pragma once

// The names in which the two transverse waves' fields (TE and TM) differ where their tests share
// their checks.

/// The names in which one wave differs from the other.
struct TransverseWave {
    /// the field id ("rf_te")
    const char* id;
    /// "TE" or "TM"
    const char* name;
    /// the boundary kind that prescribes the other field (without the field id) and the id of
    /// its forms (without the row)
    const char* naturalKind;
    const char* naturalForm;
    /// the field the essential condition prescribes (without the field id)
    const char* solvedField;
    /// the material value the curl term divides by (without the field id)
    const char* curlDivisor;
};
