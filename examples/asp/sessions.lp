% Two priority levels: pick two of seven sessions, first with as few
% morning sessions as possible (priority 2), then at the least room cost
% (priority 1). The solver prints both costs on each "Optimization:" line,
% the higher priority first. Three picks tie at the best cost, 0 then 6:
% two of the sessions 4, 5 and 7. A pick with one morning session costs
% less in rooms (1 then 4, say) but is worse.
session(1..7).
morning(1;2;3).
room(1,1). room(2,1). room(3,1). room(4,3). room(5,3). room(6,4). room(7,3).

{ pick(S) : session(S) } = 2.
#minimize { 1@2,S : pick(S), morning(S) }.
#minimize { C@1,S : pick(S), room(S,C) }.

#show pick/1.
