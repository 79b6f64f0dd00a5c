% Facts for a structure: towns, the roads between them with their lengths,
% a start, the days of a plan, and a closed road. The towns are derived, so
% the grounder does some work before the facts are printed.
road(amiens,beauvais). road(beauvais,creil). road(creil,amiens).
road(creil,dreux).
length(amiens,beauvais,60). length(beauvais,creil,40).
length(creil,amiens,50). length(creil,dreux,90).
start(amiens).
day(1..3).
closed(creil,dreux).

town(T) :- road(T,_).
town(T) :- road(_,T).
