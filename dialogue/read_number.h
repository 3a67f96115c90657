// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_DIALOGUE_READ_NUMBER_H
#define CERCHI_DIALOGUE_READ_NUMBER_H

#include <iosfwd>

// Reads one number from `in` into `value`, the same on every standard
// library and in every locale. A formatted extraction: on a stream already
// failed or at its end it does nothing; otherwise it flushes the tied stream
// and skips blanks (space, \t, \n, \v, \f, \r; end of input there sets
// eofbit and failbit).
//
// A number is an optional sign, then digits with at most one full stop
// among them, then, only after a digit, an optional exponent: e or E, an
// optional sign, digits. It takes the longest run of that form and leaves
// the next character in the input; eofbit when the input ends instead.
// Nothing else is a number: no comma, no inf or nan, no hexadecimal.
//
// `value` gets the number correctly rounded to the nearest double, at any
// length and in bounded memory (an underflow gives the rounded value, 0 or
// subnormal). failbit, with `value` = 0, when the run has no digit before
// the exponent or an exponent without digits (what it took stays taken);
// failbit, with `value` = the largest double of its sign, beyond the double
// range. An exception from the stream's buffer sets badbit and is thrown on
// only if in.exceptions() asks for badbit; in.exceptions() is honoured.
std::istream& read_number(std::istream& in, double& value);

#endif  // CERCHI_DIALOGUE_READ_NUMBER_H
