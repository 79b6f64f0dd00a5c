% A small weather network whose answer sets hold every kind of term:
% negative numbers, classical negation, primes, strings with blanks and
% escapes, nested terms, tuples, #inf and #sup. Three answer sets, one for
% each city to visit.
city(berlin;rome;oslo).
temp(berlin,-3). temp(rome,12). temp(oslo,-12).
rain(berlin). -rain(rome).
label(berlin,"Berlin Mitte"). label(rome,"say \"ciao\", (twice)").
label(oslo,"C:\\data\n50% #1").
at(berlin,pos(52,13)). at(oslo,pos(60,f(-11))).
wind((rome,-4)). wind(()). wind((oslo,)).
trend(berlin,-steady). trend(oslo,-fall(2)).
range(oslo,#inf,-1). range(rome,-5,#sup).
x''.

cold(C) :- temp(C,T), T < 0.
dry'(C) :- city(C), not rain(C), not -rain(C).
low(L) :- L = #min { T : temp(_,T) }.
high(H) :- H = #max { T : temp(_,T) }.
{ visit(C) : city(C) } = 1.
