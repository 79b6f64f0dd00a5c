% Three-colouring of a small graph; every colouring is an answer set.
node(1..4).
edge(1,2). edge(2,3). edge(3,4). edge(4,1). edge(1,3).
colour(red). colour(green). colour(blue).
1 { paint(N,C) : colour(C) } 1 :- node(N).
:- edge(X,Y), paint(X,C), paint(Y,C).
