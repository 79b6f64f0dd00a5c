% Facts for a structure: towns, the roads between them with their lengths,
% a start, the days of a plan, and a closed road. The towns are derived, so
% the grounder does some work before the facts are printed.
road(arles,bry). road(bry,caen). road(caen,arles). road(caen,dax).
length(arles,bry,60). length(bry,caen,40).
length(caen,arles,50). length(caen,dax,90).
start(arles).
day(1..3).
closed(caen,dax).

town(T) :- road(T,_).
town(T) :- road(_,T).
