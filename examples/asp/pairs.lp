% Shown terms where atoms stand: each pair of selected items as a tuple
% (X,Y), a number, a string, a negative number that the solver prints
% right before a tuple (-2 (1,a)), the tuples () and (X,), and a minus
% before a tuple inside an atom. A hidden choice of a spare doubles the
% models; --project merges the two models of each selection.
item(1..3).
{ sel(X) : item(X) } = 2.
{ spare }.

#show sel/1.
#show (X,Y) : sel(X), sel(Y), X < Y.
#show 7.
#show (1,a) : sel(1).
#show -2 : sel(1).
#show "a b" : sel(2).
#show () : sel(3).
#show (X,) : sel(X), X > 2.
#show q(-(1,2)).
#show f(-(a,3),"x, (y)").
