% Every subset of twelve items is an answer set: 4096 models, each a line
% of twelve atoms full of terms (1.4 MB of solver output), so that strings,
% tuples and nested terms meet the reader's block boundaries many times.
item(1..12).
{ pick(I) : item(I) }.
got(I,("a b \"c\"",-I),f(g(I),#inf)) :- pick(I).
-got(I,"x\\y, (z)") :- item(I), not pick(I).
#show got/3.
#show -got/2.
