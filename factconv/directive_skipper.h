// Directives that run to their full stop, as the grounder reads them, and
// the weights that follow the full stop of a weak constraint or a
// heuristic. Their bodies give no facts.
#pragma once

#include "scanner_state.h"

// The '#' at pos begins one of the directives that run to a full stop
// ("#const", "#show", "#include", "#script" ... "#end." and the others):
// moves pos behind it and returns true. At the end of the input the
// directive is open and dropped, as an open atom is. Returns false, pos
// unmoved, for any other '#'.
bool skipDirectiveStatement(Scanner& s);

// The weight "[w@p,t]" after a full stop: when blanks and line ends lead to
// a '[', pos moves behind its ']', or behind the next full stop when the
// weight has no ']', so that a weight left open does not take the input.
void skipWeight(Scanner& s);
