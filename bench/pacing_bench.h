// How exactly refills keep their pace: a long refill on the fake clock with
// every sleep running late by a fixed amount, and a real one on this
// machine's clock.
#pragma once

// Milliseconds a refill of ink_units takes on the fake clock when every
// sleep ends oversleep_ms late.
long long fake_refill_ms(int ink_units, int oversleep_ms);
// Milliseconds a real refill of ink_units takes, on the steady clock.
double real_refill_ms(int ink_units);
