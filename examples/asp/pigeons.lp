% Unsatisfiable: four pigeons, three holes, one pigeon per hole.
pigeon(1..4). hole(1..3).

{ in(P,H) : hole(H) } = 1 :- pigeon(P).
:- in(P,H), in(Q,H), P < Q.
