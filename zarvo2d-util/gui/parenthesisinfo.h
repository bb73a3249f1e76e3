#pragma once

/// One bracket of a line of text, as the syntax highlighter of an editor finds it.
struct ParenthesisInfo {
    /// The bracket character.
    char character = 0;
    /// Its index in the line (text block), counted in characters from 0.
    int position = 0;
};
