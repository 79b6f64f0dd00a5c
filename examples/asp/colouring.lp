% Graph colouring: give every node one colour so that no edge joins two
% nodes of the same colour. Nodes a and b come coloured, which leaves
% exactly one colouring for c and d.
node(a;b;c;d).
edge(a,b). edge(b,c). edge(c,a). edge(a,d). edge(b,d).
colour(red;green;blue).

{ assign(N,C) : colour(C) } = 1 :- node(N).
:- edge(X,Y), assign(X,C), assign(Y,C).

assign(a,red). assign(b,green).

#show assign/2.
