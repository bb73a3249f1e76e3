#pragma once

class Block;
class FieldInfo;

/// Whether the field's matrix solver was set (by its problem file, the field dialog or a script)
/// rather than left at its default. A field that names none is solved by the fastest direct
/// solver that is right for its matrix, and its problem file names none either.
bool isMatrixSolverNamed(const FieldInfo* field);

/// Whether a field of the block names its matrix solver.
bool isMatrixSolverNamed(const Block* block);
